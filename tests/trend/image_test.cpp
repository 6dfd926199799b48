// Whole trends drawn into raster surfaces and compared with reviewed
// reference images. ZV_UPDATE_TREND_REFS=1 rewrites the references.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cmath>

#include "core/startup.h"
#include "core/state.h"
#include "fixture.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "support/testenv.h"
#include "trend/render.h"

using namespace trendtest;

namespace {

// The view starts at a fixed calendar second, so every reference image shows the same times and
// labels whenever the test runs.
const std::int32_t kStart = static_cast<std::int32_t>(platform::SecondsFromParts(2024, 5, 1, 8, 0, 0));
const std::int32_t kSpan = 6 * 3600;

// Seven linear channels plus a logarithmic one. Channel 3 runs from 500 down to -500, which gives
// the images an inverted scale. The tags are UTF-8 Japanese and ASCII, so the CP932 conversion in
// the fixture is drawn as well.
std::vector<Channel> Analog() {
  auto ch = [](int no, const char* tag, const char* unit, int colour, int lo, int hi) {
    Channel c;
    c.chNo = no;
    c.tag = tag;
    c.unit = unit;
    c.colorNo = colour;
    c.lo = lo;
    c.hi = hi;
    c.decimals = 1;
    return c;
  };
  std::vector<Channel> v = {ch(1, "炉内温度A", "℃", 1, 0, 10000), ch(2, "圧力PT-02", "MPa", 2, 0, 200),
                            ch(3, "流量FT-3", "m3/h", 4, 500, -500), ch(5, "抵抗", "k ohm", 3, 0, 1000),
                            ch(6, "湿度", "%RH", 9, 0, 1000), ch(7, "CH07", "mV", 10, -100, 100),
                            ch(8, "CH08", "V", 11, 0, 50)};
  // Channel 4 is logarithmic, from 10^-3 to 10^2, with raw positions 0..1000 and no decimals.
  Channel log = ch(4, "真空度", "Pa", 8, -3, 2);
  log.log = true;
  log.decimals = 0;
  log.logParam1 = 0;
  log.logParam2 = 1000;
  log.exp1 = -3;
  log.exp2 = 2;
  // Inserting at index 3 keeps the file ordered by channel number (1..8), so each channel's
  // position matches its number.
  v.insert(v.begin() + 3, log);
  return v;
}

// DI 2 has equal low and high ends (1, 1), which exercises the span-of-one case in the images.
std::vector<Digital> Digitals() {
  return {Digital{1, "ポンプ運転", 5, 0, 1}, Digital{2, "警報出力", 6, 1, 1}, Digital{3, "DI-03", 12, 0, 1}};
}

// A curve per channel position: smooth waves with some noise per column,
// digital inputs as steps.
std::pair<int, int> Value(int col, int pos, int cols) {
  // t is the column's share of the plot, from 0 toward 1. Digital inputs have positions after the
  // analog ones, and k is the input's index. Each input flips between 0 and 1 (4 + 2k) times
  // across the plot. For example, k = 1 and t = 0.3 give floor(1.8) = 1, so the input is on.
  const double t = static_cast<double>(col) / cols;
  const auto& f = core::CurFile();
  if (pos > f.AnalogCount) {
    int k = pos - f.AnalogCount;
    int on = static_cast<int>(std::floor(t * (4 + 2 * k))) % 2;
    return {on, on};
  }
  // A channel with ScaleKind 1 is given the raw range 0..1000 instead of its scale ends. Every
  // other channel waves between 20% and 80% of its own range, with a phase that depends on its
  // position.
  const core::ChannelRec& c = f.Channels[pos];
  double lo = c.ScaleLowRaw, hi = c.ScaleHighRaw;
  if (c.ScaleKind == 1) lo = 0, hi = 1000;
  double mid = lo + (hi - lo) * (0.5 + 0.3 * std::sin(2 * M_PI * (t * (1 + pos * 0.4) + pos * 0.13)));
  if (pos == 1 && t > 0.8) mid = hi + (hi - lo) * 0.2;  // over the top: clamped
  // Mixing the column and position gives a repeatable pseudo-random noise per column, with no
  // random state. The band is 0.4% to 1.6% of the span. For example, noise 0.5 gives 0.004 + 0.012
  // × 0.25 = 0.007 of the span on each side of mid.
  unsigned h = static_cast<unsigned>(col) * 2654435761u ^ static_cast<unsigned>(pos) * 40503u;
  h ^= h >> 13;
  double noise = (h % 1000) / 1000.0;
  double band = std::abs(hi - lo) * (0.004 + 0.012 * noise * noise);
  return {static_cast<int>(std::lround(mid - band)), static_cast<int>(std::lround(mid + band))};
}

// Event arrays are filled from index 1. Each array is sized one larger than its count (4 alarms
// for 3, 3 messages for 2), and index 0 stays a default record. Times are seconds after kStart,
// and rows place the labels.
void Events() {
  auto& ev = core::CurEvents();
  ev.Alarms.assign(4, core::AlarmRec{});
  ev.AlarmCount = 3;
  auto alarm = [&](int i, int dt, int ch, int no, int action, int occurred, int row) {
    auto& a = ev.Alarms[i];
    a.EvTime = kStart + dt;
    a.ChNo = static_cast<std::int16_t>(ch);
    a.AlarmNo = static_cast<std::int16_t>(no);
    a.Action = static_cast<std::int16_t>(action);
    a.Occurred = static_cast<std::int16_t>(occurred);
    a.Shown = true;
    a.Row = static_cast<std::int16_t>(row);
  };
  alarm(1, 4800, 1, 1, 1, 1, 2);
  alarm(2, 12000, 2, 2, 2, 0, 3);
  alarm(3, 17800, 1, 3, 3, 1, 9);
  ev.Messages.assign(3, core::MessageRec{});
  ev.MessageCount = 2;
  auto msg = [&](int i, int dt, const char* text, int row) {
    auto& m = ev.Messages[i];
    m.EvTime = kStart + dt;
    m.MsgText = platform::ToCp932(QString::fromUtf8(text));
    m.Shown = true;
    m.Row = static_cast<std::int16_t>(row);
  };
  // The blanks around the message text exercise the trimming of labels.
  msg(1, 2400, " バルブ開 ", 5);
  msg(2, 15000, "Batch 42 end", 7);
  auto& d = core::CurDisplay();
  d.ResizeFlags(2);
  d.FlagCount = 2;
  d.FlagTime[1] = kStart + 9000;
  d.FlagText[1] = platform::ToCp932(QStringLiteral("点検"));
  d.FlagShown[1] = true;
  d.FlagRow[1] = 10;
  // The second flag has an empty text, so its label box has zero width.
  d.FlagTime[2] = kStart + 20000;
  d.FlagText[2] = "";
  d.FlagShown[2] = true;
  d.FlagRow[2] = 6;
  d.Cursor1Set = d.Cursor2Set = true;
  d.Cursor1Time = kStart + kSpan / 4;
  d.Cursor2Time = kStart + kSpan * 3 / 4 + 600;
}

// Each case is a pair of (horizontal, group number).
class TrendImageTest : public zvtest::StateTest,
                       public ::testing::WithParamInterface<std::tuple<bool, int>> {};

// Builds the slot's file, a raster window and its groups, then events and plot data, and draws the
// whole trend once. TrendForm must point at the window while drawing. It is cleared before the
// window is destroyed at return.
QImage Render(bool horizontal, int group) {
  core::ScalesSetting = 3;
  core::TrendHorizontal = horizontal;
  MakeFile(Analog(), Digitals(), {{1, 2, 3, 4}, {5, 6}}, kStart, kStart + kSpan, 10);
  auto& d = core::CurDisplay();
  d.GroupNo = static_cast<std::int16_t>(group);
  // The plot length is in twips along the time axis. Columns are 15 twips apart after a 30-twip
  // margin: 13515 gives (13515 - 30) / 15 = 899 columns and a plot width of 898 × 15 = 13470.
  const double plot = horizontal ? 13515 : 9015;
  auto w = MakeWindow(horizontal, platform::MemoryControls::Kind::Raster, plot);
  d.TrendForm = w.get();
  BuildGroups(horizontal);
  SetPanels(*w);
  // Group 9 overrides panels 2 and 3. Spinner value 9 is the first digital input, position 8 + 1.
  if (group == 9) {  // a digital input in panel 1, the log channel in panel 2
    w->UpDown3[1]->SetValue(9);
    w->UpDown3[2]->SetValue(4);
    d.ScaleCh[1] = "01";
    d.ScaleNo[1] = "09";
    d.ScaleCh[2] = "04";
    d.ScaleNo[2] = "04";
  }
  Events();
  d.ViewStart = kStart;
  d.ViewEnd = kStart + kSpan;
  const int cols = static_cast<int>(plot - 30) / 15;
  FillPlot(cols, cols, (cols - 1) * 15, [&](int c, int p) { return Value(c, p, cols); });
  // Every picture is cleared first, so the composed image holds only this drawing.
  for (auto* p : {w->Picture1.get(), w->Picture2.get()}) p->Cls();
  for (auto& p : w->Picture3) p->Cls();
  // The arguments ask for scales and for all three scale panels.
  trend::TrendDraw(1, 3);
  QImage img = Compose(*w);
  d.TrendForm = nullptr;
  return img;
}

// Share of pixels that differ clearly.
double Difference(const QImage& a, const QImage& b) {
  // Images of different sizes count as entirely different. Otherwise a pixel counts only when one
  // of its colour channels differs by more than 48, so small anti-aliasing changes pass.
  if (a.size() != b.size()) return 1.0;
  QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  long differ = 0;
  for (int r = 0; r < x.height(); ++r) {
    auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
    auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
    for (int c = 0; c < x.width(); ++c) {
      int dr = std::abs(qRed(p[c]) - qRed(q[c])), dg = std::abs(qGreen(p[c]) - qGreen(q[c])),
          db = std::abs(qBlue(p[c]) - qBlue(q[c]));
      if (std::max({dr, dg, db}) > 48) ++differ;
    }
  }
  return static_cast<double>(differ) / (static_cast<double>(x.width()) * x.height());
}

// DivTable and the date format are set before rendering because the time labels depend on them.
TEST_P(TrendImageTest, MatchesReference) {
  FillDivTable();
  core::DateFormat = 1;
  auto [horizontal, group] = GetParam();
  QImage img = Render(horizontal, group);
  QString name = QStringLiteral("trend_%1_group%2.png").arg(horizontal ? "horizontal" : "vertical").arg(group);
  QString ref = QStringLiteral(TREND_REF_DIR) + "/" + name;
  // In update mode the render replaces the reference and the comparison is skipped.
  if (qEnvironmentVariableIsSet("ZV_UPDATE_TREND_REFS")) {
    QDir().mkpath(QStringLiteral(TREND_REF_DIR));
    ASSERT_TRUE(img.save(ref));
    return;
  }
  QImage want(ref);
  ASSERT_FALSE(want.isNull()) << "missing reference " << ref.toStdString();
  double diff = Difference(img, want);
  // Up to 0.2% of pixels may differ. A failing render is written to the working directory for
  // inspection.
  if (diff > 0.002) img.save(QDir::currentPath() + "/" + name);
  EXPECT_LE(diff, 0.002) << name.toStdString() << ": new render saved in the build folder";
}

// Both orientations, each with an ordinary group and group 9.
INSTANTIATE_TEST_SUITE_P(Trends, TrendImageTest,
                         ::testing::Values(std::make_tuple(true, 1), std::make_tuple(true, 9),
                                           std::make_tuple(false, 1), std::make_tuple(false, 9)));

}  // namespace
