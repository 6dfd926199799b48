// File > Print of an opened file to a PDF file, read back with poppler's
// pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <csignal>
#include <optional>
#include <sys/resource.h>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "print/printer.h"
#include "print/state.h"
#include "shell/targets.h"
#include "trendview/fixture.h"

namespace {

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A line of pdfinfo's answer after its key ("Pages", "Page size").
QString PdfInfo(const QString& pdf, const QString& key) {
  for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
    if (line.startsWith(key + QLatin1Char(':'))) return line.mid(key.size() + 1).trimmed();
  return QString();
}

int PdfPages(const QString& pdf) {
  const QString pages = PdfInfo(pdf, QStringLiteral("Pages"));
  return pages.isEmpty() ? -1 : pages.toInt();
}

class PrintPdfTest : public tvtest::TrendViewTest {
 protected:
  void SetUp() override {
    TrendViewTest::SetUp();
    pdf = QString::fromStdString(dir()) + QStringLiteral("/trend.pdf");
    print::SetPrintDialogHandler([this](QPrinter& p) {
      ++dialogs;
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
      if (paper) p.setPageSize(*paper);
      return confirm;
    });
  }
  void TearDown() override {
    print::SetPrintDialogHandler({});
    TrendViewTest::TearDown();
  }
  QString pdf;
  std::optional<QPageSize> paper;  // chosen in the dialog
  bool confirm = true;
  int dialogs = 0;
};

TEST_F(PrintPdfTest, OneScreenWithItsHeader) {
  trendview::TrendForm* w = Open(Desc(3600, {{1, 2, 3}}));
  ASSERT_NE(w, nullptr);
  const std::int32_t start = core::CurDisplay().ViewStart, end = core::CurDisplay().ViewEnd;
  const std::int32_t cols = core::CurDisplay().PlotPoints;
  core::CurDisplay().PageTitle = "LINE";
  form->mnuFilePrint_Click();
  EXPECT_EQ(dialogs, 1);
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(PdfPages(pdf), 1);
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  auto has = [&text](const QString& t) { return text.contains(t); };
  EXPECT_TRUE(has(core::UiText(15000))) << text.toStdString();
  EXPECT_TRUE(has(core::UiText(15002)));
  EXPECT_TRUE(has(QStringLiteral("LINE")));
  EXPECT_TRUE(has(QStringLiteral("MODEL")));
  EXPECT_TRUE(has(QStringLiteral("2024/05/01 08:00:00")));
  // The screen keeps its window and its points.
  EXPECT_EQ(core::CurDisplay().ViewStart, start);
  EXPECT_EQ(core::CurDisplay().ViewEnd, end);
  EXPECT_EQ(core::CurDisplay().PlotPoints, cols);
  EXPECT_TRUE(shown.empty());
}

// The PDF's text reads back as what is printed, character for character:
// digits, kanji (which share glyphs with radicals) and half-width kana.
TEST_F(PrintPdfTest, TextLayerReadsBackAsPrinted) {
  zvtest::MeasDesc desc = Desc(600, {{1, 2, 3}});
  desc.serial = "SN-101";
  desc.version = "V1.02";
  desc.channels[0].tag = "CH01";
  desc.channels[0].color = 1;
  desc.channels[1].tag = platform::ToCp932(QStringLiteral("ﾎﾞｲﾗ1"));
  desc.channels[1].color = 2;
  desc.channels[2].tag = platform::ToCp932(QStringLiteral("日量"));
  desc.channels[2].unit = platform::ToCp932(QStringLiteral("m3/日"));
  ASSERT_NE(Open(desc, "S0101.FDT"), nullptr);
  form->mnuFilePrint_Click();
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  for (const QString& t : {QStringLiteral("S0101.FDT"), QStringLiteral("SN-101"), QStringLiteral("V1.02"),
                           QStringLiteral("CH01"), QStringLiteral("赤"), QStringLiteral("青"), QStringLiteral("ﾎﾞｲﾗ1"),
                           QStringLiteral("日量"), QStringLiteral("m3/日"), core::UiText(15003), QStringLiteral("1秒")})
    EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
  // No radical stands for an ideograph.
  for (QChar c : text) EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << text.toStdString();
}

TEST_F(PrintPdfTest, ContinuousPagesOfTwoSheets) {
  // 34 channels in the group of all channels: two sheets a window.
  zvtest::MeasDesc desc = Desc(7200, {{1, 2, 3}}, 32, 2);
  ASSERT_NE(Open(desc), nullptr);
  core::DisplayRec& d = core::CurDisplay();
  d.GroupNo = 9;
  d.ViewStart = core::CurFile().FirstTime;
  d.ViewEnd = d.ViewStart + 600;
  print::PrintRangeStr = "All";
  core::PrnPall = 1;
  core::PrnPage = 1;
  form->mnuFilePrint_Click();
  EXPECT_EQ(PdfPages(pdf), 6);  // three windows of two sheets
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("2024/05/01 08:10:00")));  // the second window's start
  EXPECT_EQ(d.ViewEnd - d.ViewStart, 600);
}

TEST_F(PrintPdfTest, CancelledDialogAndAFailingPrinter) {
  ASSERT_NE(Open(Desc(600, {{1, 2}})), nullptr);
  confirm = false;
  form->mnuFilePrint_Click();
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(shown.empty());

  // A PDF file that cannot be written: the job is reported, the slot intact.
  confirm = true;
  pdf = QString::fromStdString(dir()) + QStringLiteral("/no/such/folder/trend.pdf");
  const std::int32_t start = core::CurDisplay().ViewStart;
  form->mnuFilePrint_Click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], core::UiText(11133));
  EXPECT_EQ(core::CurDisplay().ViewStart, start);
  EXPECT_FALSE(form->AutoFTPTimer.Enabled());
}

// A file system that fills up: while the object lives the process writes no
// file beyond a size (EFBIG where a full disk gives ENOSPC).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PDF that does not fit is reported and removed; the next job, to a folder
// with room and on the paper then chosen, is printed whole.
TEST_F(PrintPdfTest, FullDiskIsReportedAndTheNextJobPrintsWhole) {
  ASSERT_NE(Open(Desc(600, {{1, 2, 3}})), nullptr);
  const QString full = pdf;
  {
    FileSizeLimit limit(4096);
    form->mnuFilePrint_Click();
  }
  EXPECT_EQ(shown, std::vector<QString>{core::UiText(11133)});
  EXPECT_FALSE(QFile::exists(full));

  shown.clear();
  pdf = QString::fromStdString(dir()) + QStringLiteral("/room.pdf");
  paper = QPageSize(QPageSize::A3);
  form->mnuFilePrint_Click();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(FileBytes(pdf).trimmed().endsWith("%%EOF"));
  EXPECT_EQ(PdfPages(pdf), 1);
  EXPECT_TRUE(PdfInfo(pdf, QStringLiteral("Page size")).contains(QStringLiteral("A3")));
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("2024/05/01 08:00:00"))) << text.toStdString();
}

}  // namespace
