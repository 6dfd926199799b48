// The page parts on a recording printer page, from the worked examples of
// the page layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "fixture.h"
#include "platform/codepage.h"
#include "print/job.h"
#include "print/state.h"
#include "support/recwriter.h"
#include "trend/render.h"

using platform::DrawCall;
using trendtest::Channel;
using trendtest::Digital;

namespace printtest {
namespace {

std::vector<Channel> Channels(int n, int lo = 0, int hi = 1000) {
  std::vector<Channel> out;
  for (int i = 1; i <= n; ++i) {
    Channel c;
    c.chNo = i;
    c.tag = "TAG" + std::to_string(i);
    c.unit = "degC";
    c.colorNo = (i - 1) % 14 + 1;
    c.lo = lo;
    c.hi = hi;
    out.push_back(c);
  }
  return out;
}

std::vector<QString> Texts(const std::vector<DrawCall>& calls) {
  std::vector<QString> out;
  for (const auto& c : calls)
    if (c.kind == DrawCall::Text) out.push_back(c.text);
  return out;
}

QPointF At(const DrawCall* c) { return c ? c->points[0] : QPointF(-1, -1); }

TEST_F(PageTest, FrameLinesOfBothLayouts) {
  core::PrnWakuLine = 11;
  Open(true, Channels(3), {}, {}, 1, 3);
  print::Page p = NewPage();
  ASSERT_EQ(print::ScaleCount, 3);
  print::WakuPrint(p);
  auto lines = AllLines(printer->calls);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], QLineF(500, 4200, 500, 15338));
  EXPECT_EQ(lines[1].x1(), 1500);
  EXPECT_EQ(lines[2].x1(), 2500);
  EXPECT_EQ(lines[3].x1(), 3500);
  EXPECT_EQ(lines[4], QLineF(500, 4200, 11180, 4200));
  EXPECT_EQ(lines[6], QLineF(500, 15338, 11180, 15338));
  EXPECT_EQ(printer->calls.front().drawWidth, 12);
  EXPECT_EQ(printer->DrawWidth, 1);

  // Vertical: one row line 700 below the top per scale; the bottom from the
  // logical page height.
  printer->ClearCalls();
  core::TrendHorizontal = false;
  print::PrintGeometry();
  print::ScaleCount = 2;
  print::WakuPrint_Ver(p);
  lines = AllLines(printer->calls);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], QLineF(700, 4200, 700, 15795));
  EXPECT_EQ(lines[1], QLineF(700, 4900, 11180, 4900));
  EXPECT_EQ(lines[2], QLineF(700, 5600, 11180, 5600));

  // No scale at all: the four sides.
  printer->ClearCalls();
  print::ScaleCount = 0;
  print::WakuPrint(p);
  EXPECT_EQ(AllLines(printer->calls).size(), 4u);
}

TEST_F(PageTest, HeaderRowsAtA4AndA3) {
  Open(true, Channels(30), {}, {}, 9);
  core::CurDisplay().PageTitle = platform::ToCp932(QStringLiteral("炉温度"));
  print::Page p = NewPage();
  print::HeaderPrint(p);
  const auto& calls = printer->calls;
  const DrawCall* title = TextCall(calls, QStringLiteral("炉温度"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(At(title), QPointF(400, 100));
  EXPECT_EQ(title->fontSize, 13);
  EXPECT_TRUE(title->fontBold);
  const int labelY[11] = {400, 600, 800, 1000, 1600, 2000, 2400, 2800, 3000, 3200, 3400};
  for (int r = 0; r <= 10; ++r) {
    const DrawCall* l = TextCall(calls, core::UiText(15001 + r));
    ASSERT_NE(l, nullptr) << r;
    EXPECT_EQ(At(l), QPointF(400, labelY[r])) << r;
    EXPECT_TRUE(l->fontBold);
  }
  // The channel count one row below its label, in the number form.
  const DrawCall* count = TextCall(calls, QStringLiteral(" 30 "));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(At(count), QPointF(1900, 1800));
  EXPECT_FALSE(count->fontBold);
  EXPECT_EQ(At(TextCall(calls, QStringLiteral("ALL"))), QPointF(1900, 2800));
  EXPECT_EQ(printer->FontSize(), 8);
  EXPECT_FALSE(printer->FontBold());

  // A3: every row rounds its running position, not the pitch.
  core::CurDisplay().GroupNo = 1;
  print::Page a3 = NewPage(platform::kPaperA3);
  print::HeaderPrint(a3);
  const auto& c3 = printer->calls;
  EXPECT_NEAR(At(TextCall(c3, core::UiText(15001))).y(), 566.2, 1e-9);
  EXPECT_EQ(At(TextCall(c3, core::UiText(15002))).y(), 849);
  EXPECT_EQ(At(TextCall(c3, core::UiText(15003))).y(), 1132);
  EXPECT_EQ(At(TextCall(c3, core::UiText(15004))).y(), 1415);
  EXPECT_EQ(At(TextCall(c3, core::UiText(15005))).y(), 2264);
  EXPECT_EQ(At(TextCall(c3, QStringLiteral("G1"))).x(), 1900 * 1.414);
  EXPECT_NEAR(TextCall(c3, QStringLiteral("G1"))->fontSize, 8 * 1.414, 1e-9);
}

TEST_F(PageTest, HeaderRefusesARecordingPeriodOutOfRange) {
  Open(true, Channels(2));
  print::Page p = NewPage();
  core::CurFile().SampleCode = 21;
  EXPECT_NO_THROW(print::HeaderPrint(p));
  core::CurFile().SampleCode = 22;
  EXPECT_THROW(print::HeaderPrint(p), print::PageFault);
}

TEST_F(PageTest, TimeAxisLabelsAndGrid) {
  Open(true, Channels(1));
  struct Case {
    std::int32_t plotWidth, viewEnd;
    std::size_t labels, lines;
  } cases[] = {
      {3399, 7200, 1, 0},  // n = 0: the start label alone
      {3400, 7200, 2, 0},  // n = 1: both ends, no grid
      {5099, 7200, 2, 0},
      {9000, 7200, 4, 3},  // n = 4: 7200 s is exactly 4 x 1800
      {9000, 0, 2, 0},     // a window without length draws no grid
  };
  for (const Case& c : cases) {
    core::CurDisplay().PlotWidth = c.plotWidth;
    core::CurDisplay().ViewEnd = c.viewEnd;
    print::Page p = NewPage();
    print::LengthLinePrint(p);
    EXPECT_EQ(Texts(printer->calls).size(), c.labels) << c.plotWidth;
    EXPECT_EQ(AllLines(printer->calls).size(), c.lines) << c.plotWidth;
    EXPECT_EQ(printer->DrawWidth, 1);
  }
  // The grid of the last full case: lines at 1800, 3600 and 5400 s; labels
  // only where they clear the end labels.
  core::CurDisplay().ViewEnd = 7200;
  print::Page p = NewPage();
  print::LengthLinePrint(p);
  auto lines = AllLines(printer->calls);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], QLineF(3750, 15338, 3750, 4200));
  EXPECT_EQ(lines[2].x1(), 8250);
  auto texts = Texts(printer->calls);
  EXPECT_EQ(texts[0], QStringLiteral("1970/01/01 00:00:00"));
  const DrawCall* grid = TextCall(printer->calls, QStringLiteral("1970/01/01 00:30:00"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(At(grid), QPointF(3000, 16838 - 1492));
  EXPECT_EQ(TextCall(printer->calls, QStringLiteral("1970/01/01 01:30:00")), nullptr);
}

TEST_F(PageTest, ValueGridLines) {
  struct Case {
    int lo, hi;
    bool log;
    std::size_t black, coloured;
    int firstDivision;
  } cases[] = {
      {-25, 75, false, 12, 0, -20},
      {-25, 80, false, 13, 0, -20},  // the last division lies on the upper end line
      {100, 0, false, 12, 0, 90},
      {-2, 3, true, 7, 5, -1},
  };
  for (const Case& c : cases) {
    std::vector<Channel> ch = Channels(1, c.lo, c.hi);
    ch[0].log = c.log;
    Open(true, ch);
    print::Page p = NewPage();
    print::WidthLinePrint(p);
    auto black = LinesOf(printer->calls, 0);
    auto grid = LinesOf(printer->calls, 0x505050);
    ASSERT_EQ(black.size(), c.black) << c.lo << ".." << c.hi;
    EXPECT_EQ(grid.size(), c.coloured);
    const double a = 16838 - 2000, b = 4700;
    const double pitch = (a - b) / std::abs(c.hi - c.lo);
    EXPECT_EQ(black.front().y1(), a);
    EXPECT_EQ(black.back().y1(), b);
    EXPECT_NEAR(black[1].y1(), a - std::abs(c.firstDivision - c.lo) * pitch, 1e-9);
    EXPECT_EQ(black[1].x1(), 1500);
    EXPECT_EQ(black[1].x2(), 11180);
  }
}

TEST_F(PageTest, ScaleColumnTicksAndLabels) {
  struct Case {
    int lo, hi, decimals;
    std::vector<QString> labels;
    int shortTicks, longTicks;
  } cases[] = {
      {0, 100, 0, {"0", "50", "100"}, 8, 4},
      {-50, 50, 1, {"-5", "0", "5"}, 8, 4},
      {0, 3, 1, {"0", "0.1", "0.2", "0.3"}, 0, 5},
      {100, 0, 0, {"100", "50", "0"}, 8, 4},
  };
  for (const Case& c : cases) {
    std::vector<Channel> ch = Channels(1, c.lo, c.hi);
    ch[0].decimals = c.decimals;
    Open(true, ch);
    print::Page p = NewPage();
    print::ScalePrint(p, 0);
    std::vector<QString> labels;
    for (const QString& t : Texts(printer->calls)) {
      if (t == core::UiText(15055)) break;  // the caption block follows the labels
      labels.push_back(t);
    }
    EXPECT_EQ(labels, c.labels) << c.lo << ".." << c.hi;
    int shortTicks = 0, longTicks = 0;
    for (const QLineF& l : AllLines(printer->calls)) {
      if (l.x1() != 1400 || l.y1() != l.y2()) continue;
      if (l.x2() == 1300) ++shortTicks;
      if (l.x2() == 1200) ++longTicks;
    }
    EXPECT_EQ(shortTicks, c.shortTicks) << c.lo;
    EXPECT_EQ(longTicks, c.longTicks) << c.lo;
  }
  // The first label of a one-decimal scale: three characters left of the anchor.
  const DrawCall* tenth = TextCall(printer->calls, QStringLiteral("50"));
  ASSERT_NE(tenth, nullptr);
  EXPECT_EQ(At(tenth).x(), 1300 - 3 * 100);
  EXPECT_TRUE(tenth->fontBold);
}

TEST_F(PageTest, ScaleColumnCaptionSplitsTagsBetweenCharacters) {
  std::vector<Channel> ch = Channels(2);
  ch[1].tag = "ABCDEFG温度XY";  // the double-byte character spans bytes 8 and 9
  Open(true, ch, {}, {{1, 2}}, 1, 2);
  core::CurDisplay().ScaleCh[1] = "02";
  print::Page p = NewPage();
  print::ScalePrint(p, 1);
  EXPECT_NE(TextCall(printer->calls, QStringLiteral("ABCDEFG")), nullptr);
  EXPECT_NE(TextCall(printer->calls, QStringLiteral("温度XY")), nullptr);
  const DrawCall* unitLabel = TextCall(printer->calls, core::UiText(15055));
  ASSERT_NE(unitLabel, nullptr);
  EXPECT_EQ(At(unitLabel), QPointF(600 + 1000, 8 + 4200));
  EXPECT_NE(TextCall(printer->calls, QStringLiteral("02")), nullptr);
}

TEST_F(PageTest, ScaleRowNumbersAndTag) {
  struct Case {
    int lo, hi;
    std::vector<QString> numbers;
  } cases[] = {
      {0, 100, {"0", "50", "100"}},
      {-7, 13, {"-7", "0", "10", "13"}},
      {100, 0, {"100", "50", "0"}},
  };
  for (const Case& c : cases) {
    std::vector<Channel> ch = Channels(1, c.lo, c.hi);
    ch[0].decimals = 0;
    ch[0].tag = "ABCDEFGHIJKL";
    Open(false, ch);
    print::Page p = NewPage();
    print::ScalePrint_Ver(p, 0);
    std::vector<QString> numbers;
    for (const QString& t : Texts(printer->calls)) {
      if (t == core::UiText(15055)) break;
      numbers.push_back(t);
    }
    EXPECT_EQ(numbers, c.numbers) << c.lo;
  }
  // The first number centred on the left end, 400 above the axis line.
  const DrawCall* first = TextCall(printer->calls, QStringLiteral("100"));
  EXPECT_EQ(At(first), QPointF(1200 - 3 * 35, 4200 + 200));
  EXPECT_EQ(At(TextCall(printer->calls, QStringLiteral("ABCDEFGH"))), QPointF((11680 - 800) / 2.0, 4208));
  EXPECT_EQ(At(TextCall(printer->calls, QStringLiteral("IJKL"))), QPointF((11680 + 900) / 2.0, 4208));
}

TEST_F(PageTest, CursorValueTableRows) {
  auto rowNumbers = [](const std::vector<DrawCall>& calls) {
    std::vector<int> out;
    for (const QString& t : Texts(calls))
      if (t.startsWith(QStringLiteral("  NO."))) out.push_back(t.mid(5, t.size() - 6).toInt());
    return out;
  };
  // Groups 1..8: always ten numbered rows.
  Open(true, Channels(3));
  print::Page p = NewPage();
  print::CursorValuePrint(p);
  EXPECT_EQ(rowNumbers(printer->calls), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_NE(TextCall(printer->calls, core::UiText(15014)), nullptr);  // only the window's start

  // Group 9 of 31 channels: 16 rows on the first sheet, 17..31 on the second.
  Open(true, Channels(31), {}, {}, 9);
  ASSERT_TRUE(print::TwoPage);
  print::Page p1 = NewPage();
  print::PrnFirstCh = 0;
  print::CursorValuePrint(p1);
  auto first = rowNumbers(printer->calls);
  ASSERT_EQ(first.size(), 16u);
  EXPECT_EQ(first.back(), 16);
  print::Page p2 = NewPage();
  print::PrnFirstCh = 16;
  print::CursorValuePrint(p2);
  auto second = rowNumbers(printer->calls);
  ASSERT_EQ(second.size(), 15u);
  EXPECT_EQ(second.front(), 17);
  EXPECT_EQ(second.back(), 31);
  print::PrnFirstCh = 0;

  // Both cursors: their captions and times; cursor 2 earlier than cursor 1.
  Open(true, Channels(2));
  core::DisplayRec& d = core::CurDisplay();
  d.Cursor1Set = d.Cursor2Set = true;
  d.Cursor1Time = 600;
  d.Cursor2Time = 60;
  print::Page p3 = NewPage();
  print::CursorValuePrint(p3);
  EXPECT_EQ(At(TextCall(printer->calls, QStringLiteral("1970/01/01 00:10:00"))).x(), 6400);
  EXPECT_EQ(At(TextCall(printer->calls, QStringLiteral("1970/01/01 00:01:00"))).x(), 9500);
}

TEST_F(PageTest, CursorValueTableShowsDigitalInputsAsPlainNumbers) {
  Open(true, Channels(1), {Digital{1, "PUMP", 3, 0, 1}}, {{1, 129}});
  core::DisplayRec& d = core::CurDisplay();
  core::CurFile().FirstRecNo = 1;
  trendtest::FillPlot(10, 10, 9000, [](int, int) { return std::pair<int, int>(0, 1); });
  print::Page p = NewPage();
  print::CursorValuePrint(p);
  EXPECT_NE(TextCall(printer->calls, QStringLiteral("D1")), nullptr);
  EXPECT_NE(TextCall(printer->calls, QStringLiteral("PUMP    ")), nullptr);  // as stored, blanks and all
  EXPECT_NE(TextCall(printer->calls, core::UiText(15051)), nullptr);
  (void)d;
}

// A measurement file on disk for the flag table: text records of two
// channels, one value with two decimals and a minimum/maximum pair.
class FlagTableTest : public PageTest {
 protected:
  void Write(zvtest::Encoding enc) {
    zvtest::MeasDesc m;
    zvtest::ChannelDesc a;
    a.no = 1;
    a.recKind = 1;
    a.decimals = 2;
    a.scaleLow = 0;
    a.scaleHigh = 10000;
    zvtest::ChannelDesc b;
    b.no = 2;
    b.recKind = 0;
    b.decimals = 1;
    m.channels = {a, b};
    m.records = {{0, {115, -3, 4}}, {1, {-125, 10, 20}}, {2, {32767, 0, 0}}};
    path = AppFile("S0001.FDT");
    ASSERT_TRUE(zvtest::WriteMeasFile(path, m, enc));
    std::vector<Channel> ch = Channels(2);
    ch[0].decimals = 2;
    ch[1].decimals = 1;
    Open(true, ch);
    core::FileRec& f = core::CurFile();
    f.FilePath = path;
    f.RecFormat = enc == zvtest::Encoding::Binary ? core::kRecFormatBinary : core::kRecFormatText;
    f.RecSize = zvtest::RecordBytes(m, enc);
    f.DataStart = zvtest::DataStartBytes(m, enc);
    f.RecCount = 3;
    f.Channels[1].RecKind = 1;
    f.Channels[1].InputType = 1;
    f.Channels[2].RecKind = 0;
    f.Channels[2].InputType = 1;
    core::PrnCursorMode = 1;
  }
  void Flags(std::vector<std::int32_t> times) {
    core::DisplayRec& d = core::CurDisplay();
    d.ResizeFlags(static_cast<std::int32_t>(times.size()));
    d.FlagCount = static_cast<std::int32_t>(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) d.FlagTime[i + 1] = times[i];
  }
  std::string path;
};

TEST_F(FlagTableTest, ValuesAtTheFlagsOfATextFile) {
  Write(zvtest::Encoding::Text);
  Flags({0, 2, 50, 1});  // the third lies past the last record
  print::FlagData data;
  print::GetFlagData(data);
  EXPECT_EQ(data.count, 4);
  EXPECT_EQ(data.cell[1][1], QStringLiteral("1.15"));  // read as the loader reads it
  EXPECT_EQ(data.cell[2][1], QStringLiteral("0.0"));   // (-3 + 4) / 2 cut to 0
  EXPECT_EQ(data.cell[1][2], core::UiText(19311));     // over range, no number
  EXPECT_TRUE(data.cell[1][3].isEmpty());
  EXPECT_TRUE(data.cell[2][3].isEmpty());
  EXPECT_EQ(data.cell[1][4], QStringLiteral("-1.25"));
  EXPECT_EQ(data.cell[2][4], QStringLiteral("1.5"));

  print::Page p = NewPage();
  print::FlagTablePrint(p);
  EXPECT_EQ(At(TextCall(printer->calls, QStringLiteral("1.15"))), QPointF(8900, 1000));
  EXPECT_NE(TextCall(printer->calls, core::UiText(15093)), nullptr);
  EXPECT_EQ(TextCall(printer->calls, core::UiText(15094)), nullptr);  // portrait: four flags
  // All ten rows are numbered; the empty group places show only their number.
  EXPECT_NE(TextCall(printer->calls, QStringLiteral(" 10 ")), nullptr);
}

TEST_F(FlagTableTest, BinaryFileAndAMissingFile) {
  Write(zvtest::Encoding::Binary);
  Flags({0, 1});
  print::FlagData data;
  print::GetFlagData(data);
  EXPECT_EQ(data.cell[1][1], QStringLiteral("1.15"));
  EXPECT_EQ(data.cell[2][1], QStringLiteral("0.0"));
  EXPECT_EQ(data.cell[2][2], QStringLiteral("1.5"));

  // Gone: the cells stay empty and the table still draws.
  std::remove(path.c_str());
  print::GetFlagData(data);
  EXPECT_EQ(data.count, 2);
  EXPECT_TRUE(data.cell[1][1].isEmpty());
  print::Page p = NewPage();
  EXPECT_NO_THROW(print::FlagTablePrint(p));
}

TEST_F(PageTest, EventMarksAndLabels) {
  Open(true, Channels(1));
  core::EventListRec& ev = core::CurEvents();
  ev.Alarms.resize(4);
  ev.AlarmCount = 3;
  ev.Alarms[1] = core::AlarmRec{};
  ev.Alarms[1].EvTime = 0;  // the window's start
  ev.Alarms[1].ChNo = 3;
  ev.Alarms[1].AlarmNo = 2;
  ev.Alarms[1].Action = 1;
  ev.Alarms[1].Occurred = 1;
  ev.Alarms[1].Shown = true;
  ev.Alarms[1].Row = 10;  // the screen never drew it: Label stays empty
  ev.Alarms[2].EvTime = 9000;
  ev.Alarms[3].EvTime = 9001;  // a second past the end
  print::Page p = NewPage();
  print::MarkPrint(p);
  auto red = LinesOf(printer->calls, 0xFF);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_EQ(red[0], QLineF(1500, 4200, 1500, 15338));
  EXPECT_EQ(red[1].x1(), 10500);
  // Row 10 lies on the top of the band, 250 lower than asked.
  const QString label = trend::AlarmLabelText(1);
  const DrawCall* text = TextCall(printer->calls, label);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(At(text), QPointF(1550, 4950));
  EXPECT_EQ(text->fontSize, 10);
  EXPECT_EQ(text->color, 0xFFu);
  auto pictures = printer->Of(DrawCall::Picture);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].rect, QRectF(1440, 4050, 150, 150));
  EXPECT_EQ(pictures[0].text, QStringLiteral("alarm-print"));

  // Marks switched off draw nothing of their kind.
  printer->ClearCalls();
  core::ShowAlarm = false;
  print::MarkPrint(p);
  EXPECT_TRUE(LinesOf(printer->calls, 0xFF).empty());
}

TEST_F(PageTest, FlagModeNumbersTheFirstFlagsOfTheWindow) {
  Open(true, Channels(1));
  core::PrnCursorMode = 1;
  core::DisplayRec& d = core::CurDisplay();
  d.ResizeFlags(7);
  d.FlagCount = 7;
  for (int i = 1; i <= 7; ++i) d.FlagTime[i] = i * 1000;
  print::Page p = NewPage();
  print::MarkPrint(p);
  EXPECT_EQ(LinesOf(printer->calls, 0xFF00FF).size(), 4u);
  EXPECT_NE(TextCall(printer->calls, QStringLiteral("F4")), nullptr);
  EXPECT_EQ(TextCall(printer->calls, QStringLiteral("F5")), nullptr);
  EXPECT_TRUE(printer->Of(DrawCall::Picture).empty());
  // The flag at x = 2500 + 1500 = 4000 has its time 415 to the left.
  const DrawCall* t1 = TextCall(printer->calls, QStringLiteral("F1:1970/01/01 00:16:40"));
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(At(t1).x(), 2500 - 15 - 400);

  // Landscape: six.
  core::PaperOrient = 2;
  print::Page p4 = NewPage();
  print::MarkPrint(p4);
  EXPECT_EQ(LinesOf(printer->calls, 0xFF00FF).size(), 6u);
}

TEST_F(PageTest, CursorLinesAndCaptions) {
  Open(true, Channels(1));
  core::DisplayRec& d = core::CurDisplay();
  d.Cursor1Set = true;
  d.Cursor1Time = 0;
  d.Cursor2Set = true;
  d.Cursor2Time = 9000;
  print::Page p = NewPage();
  print::CursorLinePrint(p);
  auto cyan = LinesOf(printer->calls, 0xFFFF00);
  ASSERT_EQ(cyan.size(), 2u);
  EXPECT_EQ(cyan[0], QLineF(1500, 16838 - 1350, 1500, 4200));
  EXPECT_EQ(cyan[1], QLineF(10500, 16838 - 1200, 10500, 4200));
  const DrawCall* c2 = TextCall(printer->calls, core::UiText(15149) + QStringLiteral("1970/01/01 02:30:00"));
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(At(c2), QPointF(10500 - 1600, 16838 - 1200));
  EXPECT_TRUE(c2->fontBold);

  // Values at flags: no cursors outside the group of all channels.
  printer->ClearCalls();
  core::PrnCursorMode = 1;
  print::CursorLinePrint(p);
  EXPECT_TRUE(printer->calls.empty());
}

TEST_F(PageTest, CurvesClampAndCentre) {
  Open(true, Channels(1, 0, 1000));
  // Column 1 beyond the top, column 2 inside, column 3 below the bottom.
  trendtest::FillPlot(3, 3, 9000, [](int c, int) {
    if (c == 1) return std::pair<int, int>(500, 32767);
    if (c == 2) return std::pair<int, int>(400, 600);
    return std::pair<int, int>(-32768, 100);
  });
  print::Page p = NewPage();
  print::BeforePrint(p);
  auto lines = AllLines(printer->calls);
  // Three strokes and two centre lines, each stroke before the line ending in it.
  ASSERT_EQ(lines.size(), 5u);
  const double h = 16838 - 6700, T = 4700;
  const double yHalf = std::nearbyint(0.5 * h + T);
  EXPECT_EQ(lines[0], QLineF(1500, std::nearbyint(0.5 * h + T), 1500, 4200));  // the maximum at the top edge
  EXPECT_EQ(lines[2].p1(), QPointF(1500, 4200));                              // centre on the edge
  EXPECT_EQ(lines[2].p2().y(), yHalf);
  EXPECT_EQ(lines[3].p1().y(), 15338);  // the minimum at the bottom edge
  EXPECT_EQ(lines[4].p2().y(), 15338);  // and the centre with it
  EXPECT_EQ(printer->calls.front().drawWidth, core::PrnDataLine + 1);
  EXPECT_EQ(printer->DrawWidth, 1);

  // Centre lines only.
  printer->ClearCalls();
  core::CurDisplay().PenMode = 2;
  print::BeforePrint(p);
  EXPECT_EQ(AllLines(printer->calls).size(), 2u);
}

TEST_F(PageTest, GroupOfAllChannelsWithDigitalInputsPrints) {
  Open(true, Channels(2), {Digital{1, "DI1", 3, 0, 0}, Digital{2, "DI2", 4, 0, 1}}, {}, 9, 3);
  trendtest::FillPlot(4, 4, 9000, [](int c, int) { return std::pair<int, int>(c % 2, c % 2); });
  win->UpDown3[0]->SetValue(3);  // the first scale on a digital input
  print::Page p = NewPage();
  EXPECT_NO_THROW(print::ComposeSheet(p));
  // Every pen draws, the digital inputs on their widened range.
  std::set<platform::Color> colours;
  for (const auto& c : printer->Of(DrawCall::Lines)) colours.insert(c.color);
  EXPECT_GE(colours.size(), 4u);
  EXPECT_NE(TextCall(printer->calls, core::UiText(15056)), nullptr);  // "DI:"
}

TEST_F(PageTest, PreviewFormsOfTheCursors) {
  core::DisplayRec& d = core::CurDisplay();
  platform::RecordingSurface pic(5854, 8263);
  print::Page p{pic};
  p.k = 0.5;
  p.W = 5854;
  p.H = p.SH = 8263;
  p.preview = true;
  // Vertical: the number 75 above the line on a single window, 25 above on
  // the pages of a continuous range.
  Open(false, Channels(1));
  d.Cursor1Set = true;
  d.Cursor1Time = 4500;
  print::CursorLinePrint_Ver(p);
  EXPECT_EQ(At(TextCall(pic.calls, QStringLiteral("1"))).y(), (9400 - 75) * 0.5);
  pic.ClearCalls();
  p.allRange = true;
  print::CursorLinePrint_Ver(p);
  EXPECT_EQ(At(TextCall(pic.calls, QStringLiteral("1"))).y(), (9400 - 25) * 0.5);
  // Horizontal: a caption in the right half starts 2230 left of the line.
  Open(true, Channels(1));
  d.Cursor1Set = true;
  d.Cursor1Time = 4501;
  pic.ClearCalls();
  print::CursorLinePrint(p);
  const DrawCall* caption = TextCall(pic.calls, core::UiText(15148) + QStringLiteral("1970/01/01 01:15:01"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(At(caption).x(), (6001 - 2230) * 0.5);
}

}  // namespace
}  // namespace printtest
