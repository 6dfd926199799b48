// A continuous print job of group 9 of a 72-channel file (64 analog channels,
// 8 digital inputs) on A4 portrait: 10 windows of two sheets each, 20 pages,
// with the point buffer read from the work files for every window, to a PDF
// file (PageSurface on QPrinter).
//
// Baselines in the same run and on the same data:
//  - the same job on a RecordingPage: the page layout and the work-file reads
//    without a device;
//  - the curves of the 20 pages painted with one QPainter straight into a PDF,
//    already in device units, one pen (the least the device costs for what
//    the job draws most of).
// Counters: time a page, the PDF's size, the resident memory after the job
// against before it (it must not grow with the page count: 2, 10 and 20
// pages are run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "core/measload.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "fixture.h"
#include "platform/appdir.h"
#include "platform/pagesurface.h"
#include "print/job.h"
#include "print/state.h"
#include "support/recwriter.h"

namespace {

constexpr int kAnalog = 64, kDigital = 8;
constexpr std::int64_t kRecords = 200'000;

long ResidentKb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, rss = 0;
  f >> pages >> rss;
  return rss * 4;
}

struct Scene {
  QTemporaryDir dir;
  std::unique_ptr<trend::TrendWindow> window;
  bool ok = false;
};

Scene& TheScene() {
  static Scene s;
  static bool built = false;
  if (built) return s;
  built = true;
  core::ResetState();
  platform::SetAppPathForTest(s.dir.path().toStdString());
  core::subMainInit();
  zvtest::MeasDesc desc = zvtest::SimpleDesc(kAnalog, kAnalog / 2, kDigital, 0, 1'700'000'000, 0);
  const std::string path = s.dir.path().toStdString() + "/S0001.FDT";
  if (!zvtest::WriteLargeMeasFile(path, desc, zvtest::Encoding::Binary, kRecords, 1'700'000'000)) return s;
  if (core::FuncMeasFileOpen(path) != 0 || !core::ReadOk) return s;
  core::CurFileNo = 1;
  core::ScalesSetting = 3;
  core::TrendHorizontal = true;
  s.window = trendtest::MakeWindow(true, platform::MemoryControls::Kind::Raster, 9015);
  core::DisplayRec& d = core::CurDisplay();
  d.TrendForm = s.window.get();
  d.GroupNo = 9;
  trendtest::BuildGroups(true);
  trendtest::SetPanels(*s.window);
  d.ViewStart = core::CurFile().FirstTime;
  d.ViewEnd = d.ViewStart + static_cast<std::int32_t>(kRecords / 12);
  s.ok = true;
  return s;
}

// Sets the job up for `windows` windows (two pages each).
bool Prepare(int windows) {
  Scene& s = TheScene();
  if (!s.ok) return false;
  print::SavedWinStart = core::CurDisplay().ViewStart;
  print::SavedWinEnd = core::CurDisplay().ViewEnd;
  print::PrintGeometry();
  print::PrintInit();
  print::PrintRangeStr = "All";
  core::PrnPall = 1;
  core::PrnPage = static_cast<std::int16_t>(windows - 2);
  return print::TwoPage;
}

void BM_JobToPdf(benchmark::State& state) {
  const int windows = static_cast<int>(state.range(0));
  if (!Prepare(windows)) {
    state.SkipWithError("no scene");
    return;
  }
  const QString pdf = TheScene().dir.path() + QStringLiteral("/job.pdf");
  const long before = ResidentKb();
  long after = before;
  qint64 bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    platform::PageSurface page(printer);
    if (!print::TrendPrint(page)) state.SkipWithError("job failed");
    pages = page.PageCount();
    bytes = QFile(pdf).size();
    after = ResidentKb();
  }
  state.counters["pages"] = pages;
  state.counters["ms_a_page"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024;
  state.counters["rss_growth_kb"] = static_cast<double>(after - before);
}

void BM_JobToRecording(benchmark::State& state) {
  const int windows = static_cast<int>(state.range(0));
  if (!Prepare(windows)) {
    state.SkipWithError("no scene");
    return;
  }
  int pages = 0;
  for (auto _ : state) {
    platform::RecordingPage page;
    print::TrendPrint(page);
    pages = static_cast<int>(page.sheets.size());
  }
  state.counters["pages"] = pages;
}

void BM_BaselineRawPdfCurves(benchmark::State& state) {
  const int windows = static_cast<int>(state.range(0));
  if (!Prepare(windows)) {
    state.SkipWithError("no scene");
    return;
  }
  // The curves of one window (as the job draws them) on every page.
  platform::RecordingPage rec;
  print::PrintRangeStr = "Screen";
  core::subOplRangeRead(print::PlotLength(1));
  print::TrendPrint(rec);
  std::vector<QLineF> lines;
  for (const auto& c : rec.sheets[0])
    if (c.kind == platform::DrawCall::Lines)
      for (std::size_t i = 0; i + 1 < c.points.size(); i += 2) lines.emplace_back(c.points[i], c.points[i + 1]);
  const QString pdf = TheScene().dir.path() + QStringLiteral("/raw.pdf");
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setFullPage(true);
    QPainter p(&printer);
    const double unit = printer.resolution() / 1440.0;
    std::vector<QLineF> device(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
      device[i] = QLineF(lines[i].p1() * unit, lines[i].p2() * unit);
    QPen pen(Qt::red);
    pen.setWidthF(2 * 5 * unit);  // the curves' width: index 1, two quarter points
    p.setPen(pen);
    for (int page = 0; page < 2 * windows; ++page) {
      if (page) printer.newPage();
      p.drawLines(device.data(), static_cast<int>(device.size()));
    }
  }
  state.counters["lines_a_page"] = static_cast<double>(lines.size());
}

BENCHMARK(BM_JobToPdf)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobToRecording)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRawPdfCurves)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
