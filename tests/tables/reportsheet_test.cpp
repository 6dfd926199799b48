// Report sheets and CSV from templates, on report data filled by hand.
#include <gtest/gtest.h>

#include "core/logscale.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "support/testenv.h"
#include "tables/reportdata.h"
#include "tables/reportsheet.h"

namespace {

using tables::ReportContext;
using tables::ReportTemplate;

// The text a cell gets when its key addresses nothing: an hour or channel that does not exist, an
// unknown field, or a row whose MaxTime is 0.
const QString kDash = QStringLiteral("       -   ");

// No file is read: each test fills slot 1 and ReportCells by hand through File. Every expected
// text can then be worked out from the cell values set below.
class ReportSheetTest : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // base_ is both the report's time in ctx() and the origin of every MaxTime and MinTime, so a
    // time key's expected text is DateTextOfSeconds(base_ + n).
    base_ = static_cast<std::int32_t>(platform::SecondsFromParts(2024, 5, 17, 13, 20, 0));
    // Passed as the current time; WORKTIME shows it, as "2024/06/01 08:09:10".
    now_ = platform::SecondsFromParts(2024, 6, 1, 8, 9, 10);
  }
  // Slot 1 with `analog` channels (channel n: number n, one decimal, tag
  // "TAGn", unit "mV") and `dis` digital inputs, SP seconds a record, and a
  // daily report whose cells all hold data.
  void File(int analog, int dis = 0, int sp = 10) {
    core::FileRec& f = core::FileRecArr[1];
    // ReportCsvPath builds the CSV name from this path, as CsvNameBesideTheFile checks.
    f.FilePath = "/rec/S0001.FDT";
    f.AnalogCount = static_cast<std::int16_t>(analog);
    f.DiCount = static_cast<std::int16_t>(dis);
    f.TotalChannels = static_cast<std::int16_t>(analog + dis);
    // Sized analog + 1 because channels are indexed from 1; index 0 stays unused. DiChannels below
    // follow the same rule.
    f.Channels.assign(analog + 1, core::ChannelRec{});
    for (int c = 1; c <= analog; ++c) {
      core::ChannelRec& ch = f.Channels[c];
      ch.ChNo = static_cast<std::int16_t>(c);
      // The tag is padded to 16 characters. TAG reads its first 8 and TAG2 its last 8, so C02TAG
      // gives "TAG2    " and C02TAG2 gives eight blanks.
      ch.Tag = platform::ToCp932(QStringLiteral("TAG%1").arg(c)).append(16 - QStringLiteral("TAG%1").arg(c).size(), ' ');
      ch.Unit = "mV     ";
      ch.Decimals = 1;
      ch.InputType = 1;
    }
    f.DiChannels.assign(dis + 1, core::DiChannelRec{});
    for (int d = 1; d <= dis; ++d) {
      f.DiChannels[d].DiNo = static_cast<std::int16_t>(128 + d);
      f.DiChannels[d].Tag = "DIGITAL INPUT " + std::to_string(d) + " ";
    }
    // The sum keys SH and SM divide by a count derived from this period; the case comments in
    // KeysOfValuesTimesAndPeriods trace it with 10 s.
    core::SamplePeriod[1] = sp;
    // Rows 0..24 are the 24 hours plus row 24 for the whole day; columns are 1..TotalChannels,
    // digital inputs included.
    ReportCells.Redim(24, f.TotalChannels);
    for (int p = 0; p <= 24; ++p)
      for (int c = 1; c <= f.TotalChannels; ++c) {
        tables::ReportCellRec& r = ReportCells(p, c);
        // Distinct per row and channel: row 2, channel 1 holds 201, which shows as "20.1" with one
        // decimal.
        r.FirstValue = static_cast<std::int16_t>(100 * p + c);
        r.MaxValue = static_cast<std::int16_t>(1000 + c);
        r.MinValue = static_cast<std::int16_t>(-c);
        r.MaxTime = base_ + p;
        r.MinTime = base_ + 100 + p;
        r.Sum = 3000;
        r.Count = 10;
      }
  }
  // N is the number of channels in one block of the sheet, as BlocksOfChannels shows.
  ReportTemplate Tpl(int n, const std::vector<QString>& lines) { return ReportTemplate{n, lines}; }
  QString Cell(const QString& key, int offset = 0) {
    auto t = tables::GetChohyoCellText(key, offset, ctx(), now_);
    // Expects the key to be accepted, so a refused key fails here instead of comparing an empty
    // text.
    EXPECT_TRUE(t.has_value()) << key.toStdString();
    return t.value_or(QString());
  }
  ReportContext ctx() const { return ReportContext{tables::kDaily, 1, base_}; }

  // A member reference to the global tables::ReportCells, so the tests can write ReportCells(p, c)
  // directly.
  core::Array2D<tables::ReportCellRec>& ReportCells = tables::ReportCells;
  std::int32_t base_ = 0;
  std::int64_t now_ = 0;
};

TEST_F(ReportSheetTest, KeysOfValuesTimesAndPeriods) {
  File(2);
  // With channel 2 at 0 decimals, its SH, SM and SD results show as whole numbers.
  core::FileRecArr[1].Channels[2].Decimals = 0;
  ReportCells(24, 1).Sum = 7200;
  ReportCells(0, 2).Sum = 7200;
  struct Case { const char* key; QString text; };
  // Hour pairs select the row: D0203 reads row 2, D2324 reads row 23, and D0024 reads the
  // whole-day row 24.
  const Case cases[] = {
      {"D0024DSP", QStringLiteral("0 - 24H")},
      {"M0001DSP", QStringLiteral("1")},
      {"D0001C01PV", QStringLiteral("0.1")},
      {"D0203C01PV", QStringLiteral("20.1")},
      {"D0024C01MX", QStringLiteral("100.1")},  // the whole day (row 24)
      {"D0024C01TX", core::DateTextOfSeconds(base_ + 24)},
      {"D2324C01MI", QStringLiteral("-0.1")},
      {"D2324C01TI", core::DateTextOfSeconds(base_ + 100 + 23)},
      {"D0203C01AV", QStringLiteral("30.0")},  // 3000 / 10 / 10
      {"D0001C02SH", QStringLiteral("10")},    // 7200 / (7200 / 10)
      {"D0001C02SM", QStringLiteral("600")},   // 7200 / (120 / 10)
      {"D0001C02SD", QStringLiteral("0")},
      {"D2425C01PV", kDash},                   // hour 24 does not exist
      {"D0001C03PV", kDash},                   // channel 3 does not exist
      {"D0001C01XX", kDash},
      {"X01", QStringLiteral("\"X01\"")},
      {"C01CHNO", core::UiText(41205) + QStringLiteral("01")},
      {"C02TAG ", QStringLiteral("TAG2    ")},
      {"C02TAG2", QStringLiteral("        ")},
      {"C01UNIT", QStringLiteral("mV     ")},
      {"C01OTHER", kDash},
      {"C03CHNO", kDash},
      {"D_DAILY", QStringLiteral("2024/05/17 13:20:00")},
      {"WORKTIME", QStringLiteral("2024/06/01 08:09:10")},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(QString::fromLatin1(c.key)), c.text) << c.key;
  // Counted nothing: 19309. A period without data: the dash text.
  ReportCells(5, 1).Count = 0;
  // With Count 0 the average and the per-minute sum give UiText(19309) instead of a division
  // result.
  EXPECT_EQ(Cell(QStringLiteral("D0506C01AV")), core::UiText(19309));
  EXPECT_EQ(Cell(QStringLiteral("D0506C01SM")), core::UiText(19309));
  ReportCells(6, 1).MaxTime = 0;
  // Only MaxTime was cleared, yet every field of row 6 gives the dash, even though its values stay
  // set.
  for (const char* k : {"D0607C01PV", "D0607C01MX", "D0607C01TX", "D0607C01AV"}) EXPECT_EQ(Cell(QString::fromLatin1(k)), kDash) << k;
  // A special raw value shows its word.
  ReportCells(7, 1).FirstValue = -32767;
  EXPECT_EQ(Cell(QStringLiteral("D0708C01PV")), core::UiText(19312));
}

TEST_F(ReportSheetTest, LogarithmicChannelsAndDigitalInputs) {
  File(1, 2);
  core::ChannelRec& c = core::FileRecArr[1].Channels[1];
  // ScaleKind 1 makes channel 1 logarithmic. The expected texts come from GetLogValueText with the
  // same parameters, one decimal and the raw value: 1 for row 0's FirstValue and 1001 for
  // MaxValue.
  c.ScaleKind = 1;
  c.LogParam1 = 0;
  c.LogParam2 = 100;
  c.Exp1 = -3;
  c.Exp2 = 2;
  EXPECT_EQ(Cell(QStringLiteral("D0001C01PV")), core::GetLogValueText(0, 100, -3, 2, 1, 1));
  EXPECT_EQ(Cell(QStringLiteral("D0024C01MX")), core::GetLogValueText(0, 100, -3, 2, 1, 1001));
  // Sums and averages are not shown for a logarithmic channel.
  for (const char* k : {"D0001C01AV", "D0001C01SM", "D0001C01SH", "D0001C01SD"}) EXPECT_EQ(Cell(QString::fromLatin1(k)), kDash) << k;
  // Digital inputs after the channels: texts from their own table, no
  // statistics; the sheet is built all the same.
  EXPECT_EQ(Cell(QStringLiteral("C02CHNO")), core::UiText(41205) + QStringLiteral("D01"));
  // The 16-character tag "DIGITAL INPUT 2 " is split into two halves of 8, the same as analog
  // tags.
  EXPECT_EQ(Cell(QStringLiteral("C03TAG ")), QStringLiteral("DIGITAL "));
  EXPECT_EQ(Cell(QStringLiteral("C03TAG2")), QStringLiteral("INPUT 2 "));
  EXPECT_EQ(Cell(QStringLiteral("C03UNIT")), QString());
  EXPECT_EQ(Cell(QStringLiteral("D0001C02PV")), kDash);
  EXPECT_EQ(Cell(QStringLiteral("D0024C03MX")), kDash);
}

TEST_F(ReportSheetTest, MalformedKeysFailTheSheet) {
  File(2);
  // Each key has a non-digit where a number belongs; "C-1" is refused as well.
  for (const char* k : {"C0XCHNO", "D0X01C01PV", "DABCDEFGHI", "D0001C-1PV"})
    EXPECT_FALSE(tables::GetChohyoCellText(QString::fromLatin1(k), 0, ctx(), now_).has_value()) << k;
  // Channel 00 is refused even though it is written in digits.
  EXPECT_FALSE(tables::GetChohyoCellText(QStringLiteral("D0001C00PV"), 0, ctx(), now_).has_value());  // channel 0
  tables::ReportSheet sheet;
  // One bad field in the template fails the whole sheet, not just its cell.
  EXPECT_FALSE(tables::BuildReportSheet(Tpl(2, {QStringLiteral("a,\",b")}), ctx(), now_, sheet));  // a lone quote
  std::string csv;
  EXPECT_FALSE(tables::BuildReportCsv(Tpl(2, {QStringLiteral("\"C0XCHNO\"")}), ctx(), now_, csv));
}

// 34 channels, 10 a block: four blocks, the last one addressing 31..40.
TEST_F(ReportSheetTest, BlocksOfChannels) {
  File(34);
  tables::ReportSheet sheet;
  // 34 channels with 10 per block make blocks starting at 1, 11, 21 and 31. A key's channel number
  // counts from its block's start, so C05 in the last block means 35.
  ASSERT_TRUE(tables::BuildReportSheet(Tpl(10, {QStringLiteral("\"C01CHNO\",\"C05CHNO\",\"C10CHNO\"")}), ctx(), now_, sheet));
  ASSERT_EQ(sheet.size(), 4u);
  const QString ch = core::UiText(41205);
  EXPECT_EQ(sheet[0], (std::vector<QString>{ch + "01", ch + "05", ch + "10"}));
  // Channels 35 and 40 are past 34, so they get the dash.
  EXPECT_EQ(sheet[3], (std::vector<QString>{ch + "31", kDash, kDash}));
  // N equal to the channel count: one block; a negative N: none.
  ASSERT_TRUE(tables::BuildReportSheet(Tpl(34, {QStringLiteral("x")}), ctx(), now_, sheet));
  EXPECT_EQ(sheet.size(), 1u);
  // A negative N still succeeds but gives no blocks.
  ASSERT_TRUE(tables::BuildReportSheet(Tpl(-1, {QStringLiteral("x")}), ctx(), now_, sheet));
  EXPECT_TRUE(sheet.empty());
}

// The grid and the CSV of one template: dates fill one to three cells on
// screen and one field in the file; the head up to WORKTIME is written once.
TEST_F(ReportSheetTest, GridCellsAndCsvBytes) {
  File(3);
  const ReportTemplate t =
      Tpl(1, {QStringLiteral("Head,\"WORKTIME\",,,"), QStringLiteral("Date,\"D_DAILY\",,"), QString(),
              QStringLiteral("\"C01CHNO\",\"D0024C01MX\",ABC,\"X01\"")});
  tables::ReportSheet sheet;
  // The grid is 5 cells wide, as wide as the widest line. Shorter and empty lines are padded with
  // empty cells.
  ASSERT_TRUE(tables::BuildReportSheet(t, ctx(), now_, sheet));
  const QString ch = core::UiText(41205);
  const std::vector<std::vector<QString>> rows = {
      {"Head", "2024/", "06/01", "08-09-10", ""}, {"Date", "2024/", "05/17", "", ""}, {"", "", "", "", ""},
      {ch + "01", "100.1", "ABC", "\"X01\"", ""}};
  // N = 1 with 3 channels gives three blocks, and each repeats all 4 template lines.
  ASSERT_EQ(sheet.size(), 12u);  // three blocks on screen
  for (int b = 0; b < 3; ++b)
    for (int r = 0; r < 4; ++r) {
      std::vector<QString> want = rows[r];
      // In block b, C01 addresses channel b + 1, so MX reads 1000 + b + 1 with one decimal.
      if (r == 3) want[0] = ch + QStringLiteral("0%1").arg(b + 1), want[1] = QStringLiteral("100.%1").arg(b + 1);
      EXPECT_EQ(sheet[4 * b + r], want) << b << " " << r;
    }
  std::string csv;
  ASSERT_TRUE(tables::BuildReportCsv(t, ctx(), now_, csv));
  // In the CSV the head up to the WORKTIME line is written once and the rest repeats per block.
  // Each field is followed by the separator, so the head line gets one comma more than its
  // template, and lines end in CRLF.
  std::string want = "Head,2024/06/01 08:09:10,,,,\r\n";
  for (int b = 1; b <= 3; ++b)
    want += "Date,2024/05/17 ,,,\r\n\r\n" + platform::ToCp932(ch) + "0" + std::to_string(b) + ",100." +
            std::to_string(b) + ",ABC,\"X01\",\r\n";
  EXPECT_EQ(csv, want);
  // The list separator of the system follows every field.
  core::ListSep = u';';
  // With no WORKTIME line there is no head, so the whole one-line template repeats for each of the
  // three channels.
  ASSERT_TRUE(tables::BuildReportCsv(Tpl(1, {QStringLiteral("a,,\"A_ANNUAL\"")}), ctx(), now_, csv));
  EXPECT_EQ(csv.substr(0, 15), "a;;2024/;\r\na;;2");
  // ListSep is global state, so it is put back before the test ends.
  core::ListSep = u',';
}

TEST_F(ReportSheetTest, TemplateFile) {
  File(1);
  const std::string path = AppFile("DailyReportFormat.txt");
  ReportTemplate t;
  EXPECT_FALSE(tables::ReadReportTemplate(path, t));  // missing
  struct Case { std::string bytes; bool ok; int n; std::vector<QString> lines; };
  const Case cases[] = {
      {"1\r\n2\r\n3\r\n4\r\nA,B\r\nC", true, 4, {"A,B", "C"}},  // the last line without its end
      {"1\r\n2\r\n3\r\n 2 \r\nA\r\n", true, 2, {"A"}},
      {"1\r\n2\r\n3\r\n-1\r\n", true, -1, {}},
      {"1\r\n2\r\n3\r\n0\r\nA\r\n", false, 0, {}},
      {"1\r\n2\r\n3\r\n2.5\r\nA\r\n", false, 0, {}},
      {"1\r\n2\r\n3\r\n", false, 0, {}},
      {"1\r\n2\r\n3\r\n1\r\n" + std::string(32767, 'x'), false, 0, {}},
      {"1\r\n2\r\n3\r\n1\r\n\x93\xfa\x95\xf1\r\n", true, 1, {QStringLiteral("日報")}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(zvtest::WriteFileBytes(path, c.bytes));
    // Only the first 20 bytes are printed, which keeps the 32767-byte case readable.
    EXPECT_EQ(tables::ReadReportTemplate(path, t), c.ok) << c.bytes.substr(0, 20);
    if (!c.ok) continue;
    EXPECT_EQ(t.N, c.n);
    EXPECT_EQ(t.lines, c.lines);
  }
}

TEST_F(ReportSheetTest, CsvNameBesideTheFile) {
  File(1);
  // The name is the file's path without its extension, then the kind's word, then base_'s date: to
  // the day, the month or the year.
  EXPECT_EQ(tables::ReportCsvPath(ctx()), "/rec/S0001" + QStringLiteral("日報").toStdString() + "20240517.csv");
  EXPECT_EQ(tables::ReportCsvPath(ReportContext{tables::kMonthly, 1, base_}),
            "/rec/S0001" + QStringLiteral("月報").toStdString() + "202405.csv");
  EXPECT_EQ(tables::ReportCsvPath(ReportContext{tables::kAnnual, 1, base_}),
            "/rec/S0001" + QStringLiteral("年報").toStdString() + "2024.csv");
}

// The shipped templates read and build on a file of 72 channels.
TEST_F(ReportSheetTest, DefaultTemplatesAreInstalledAndWork) {
  // 70 analog channels plus 2 digital inputs, 72 in all.
  File(70, 2);
  tables::InstallReportTemplatesIfMissing();
  for (int kind = tables::kDaily; kind <= tables::kAnnual; ++kind) {
    ReportTemplate t;
    ASSERT_TRUE(tables::ReadReportTemplate(AppFile(tables::ReportTemplateName(kind)), t)) << kind;
    tables::ReportSheet sheet;
    EXPECT_TRUE(tables::BuildReportSheet(t, ReportContext{kind, 1, base_}, now_, sheet)) << kind;
    EXPECT_FALSE(sheet.empty());
  }
  // A template the user changed is kept.
  ASSERT_TRUE(zvtest::WriteFileBytes(AppFile("DailyReportFormat.txt"), "mine"));
  tables::InstallReportTemplatesIfMissing();
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("DailyReportFormat.txt")), "mine");
}

}  // namespace
