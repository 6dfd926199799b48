/*
 * Checks the export of loaded measurement and totalizer files to CSV byte for byte. CsvTest writes
 * a measurement file (and optionally its event file) with the zvtest helpers, opens it into slot 1
 * through the loader, and Export derives both CSV names by swapping the four-character extension
 * for ".CSV". The cases cover the header lines, times, separators and exponents, parts of at most
 * 65536 lines, and equal bytes whatever the thread count or text-field path. They also check that
 * a failed run leaves no file and that the progress box takes no input. Some cases change global
 * switches (core::ListSep, core::DecimalSep, exports::CsvThreadCap, exports::CsvCopyTextFields);
 * only the last two are set back explicitly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/dlgread.h"
#include "core/measload.h"
#include "core/progress.h"
#include "core/workfiles.h"
#include "core/startup.h"
#include "export/csvexport.h"
#include "export/csvfile.h"
#include "tables/totalfixture.h"

namespace {
using zvtest::Encoding;
using zvtest::MeasDesc;

// Most records start here; its month and day have a leading zero, which the binary export turns
// into a blank ("2004/ 1/ 5") while text files keep their stored "01/05".
constexpr std::int64_t kJan5 = 1073289600;  // 2004/01/05 08:00:00
// Month and day of two digits each, so no zero is blanked; the text-file cases use it to show
// times copied as stored.
constexpr std::int64_t kOct15 = 1097827200;  // 2004/10/15 08:00:00

// The fixture keeps the paths of the last loaded measurement and event files so that Export can
// derive the CSV names from them.
class CsvTest : public zvtest::TotalTest {
 public:
  // Loads a measurement file into slot 1 as File > Open does.
  void Load(const MeasDesc& d, Encoding enc, const std::vector<zvtest::EventDesc>& events = {}) {
    // Kept for Export, which writes "S0001.CSV" beside "S0001.FDT".
    meas = Data(d.fileName);
    ASSERT_TRUE(zvtest::WriteMeasFile(meas, d, enc));
    if (!events.empty()) {
      // The event file takes the measurement name with its first character replaced by "A", as
      // A0001.FDT for S0001.FDT; Export asks for an event CSV only when this is set.
      event = Data("A" + d.fileName.substr(1));
      ASSERT_TRUE(zvtest::WriteEventFile(event, events, enc == Encoding::Binary));
    }
    // The open returns 0 even for a file the loader refuses (see TextFieldsConvertAsTheyLoad), so
    // InUse is what shows the file really loaded.
    ASSERT_EQ(core::FuncMeasFileOpen(meas), 0);
    ASSERT_TRUE(core::FileRecArr[1].InUse);
    // Cleared so that later checks see only the messages of the export itself.
    messages.clear();
  }
  std::int16_t Export() {
    // "/data/S0001.FDT" becomes "/data/S0001.CSV"; with no event file an empty name is passed and
    // no event CSV is asked for.
    const std::string ev = event.empty() ? std::string() : event.substr(0, event.size() - 4) + ".CSV";
    return exports::FuncMeasToCsv(meas.substr(0, meas.size() - 4) + ".CSV", ev);
  }
  // Splits on CR LF; a last piece without one gets a marker, so a missing final line end shows up
  // as a mismatch instead of passing unseen. Bytes ending in CR LF give no empty last line.
  static std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", pos);
      if (end == std::string::npos) {
        lines.push_back(bytes.substr(pos) + "<no CR LF>");
        break;
      }
      lines.push_back(bytes.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }
  // Files of the data folder with the extension CSV, any case.
  std::vector<std::string> CsvFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(data_)) {
      std::string n = e.path().filename().string();
      // Both cases are matched so that a user's own lower-case "a0001.csv" is counted too; a name
      // of four characters or fewer is never taken.
      if (n.size() > 4 && (n.substr(n.size() - 4) == ".CSV" || n.substr(n.size() - 4) == ".csv")) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string meas, event;
};

// A logarithmic scale from 10^-6 to 10^3 over 10 .. 1000; its stored
// exponent 250 is -6.
void MakeLogarithmic(zvtest::ChannelDesc& log) {
  log.scaleKind = 1;
  log.scaleLow = -6;
  log.scaleHigh = 3;
  log.logParam1 = 10;
  log.logParam2 = 1000;
  log.exp1 = 250;
  log.exp2 = 3;
}

// Channel 1 keeps a pair of values per record (recKind 0, columns MIN and MAX), channel 2 one
// value (recKind 1, PV), and there is one digital input. Each record's values are in that order:
// the pair, the single value, then the input's two values.
MeasDesc SmallDesc() {
  MeasDesc d;
  d.fileName = "S0001.FDT";
  d.model = "MODEL-X";
  d.serial = "SN42";
  d.version = "V2.01";
  d.sampleCode = 7;  // 60 s
  zvtest::ChannelDesc a;
  a.no = 1;
  a.tag = "TEMP";
  a.unit = "degC";
  // Stored with one decimal, so -100 and 1000 appear as "-10.0" and "100.0" in the channel line,
  // and the alarm value 900 as "90.0".
  a.scaleLow = -100;
  a.scaleHigh = 1000;
  a.recKind = 0;
  a.decimals = 1;
  a.alarmOn = {1, 0, 0, 0};
  a.alarmType = {1, 0, 0, 0};
  a.alarmValue = {900, 0, 0, 0};
  zvtest::ChannelDesc b;
  b.no = 2;
  b.tag = "FLOW";
  b.color = 3;
  b.unit = "m3/h";
  b.scaleHigh = 500;
  b.recKind = 1;
  b.decimals = 0;
  d.channels = {a, b};
  d.dis = {zvtest::DiDesc{1, "PUMP", 2, 0, 1, 0}};
  d.groups = {{"ALL", {1, 2, 129}}};
  // The third record holds the edges: -1000 and 10000 with one decimal become "-100.0" and
  // "1000.0", both 7 wide.
  d.records = {{kJan5, {-5, 123, 42, 1, 0}}, {kJan5 + 60, {0, 999, -7, 0, 1}}, {kJan5 + 120, {-1000, 10000, 500, 1, 1}}};
  return d;
}

TEST_F(CsvTest, BinaryMeasurementFile) {
  Load(SmallDesc(), Encoding::Binary);
  // The export returns 0 on success and 1 on failure, as the failure cases below show.
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(CsvFiles(), std::vector<std::string>{"S0001.CSV"});
  const std::vector<std::string> lines = Lines(zvtest::ReadFileBytes(Data("S0001.CSV")));
  const std::vector<std::string> expected = {
      "S0001.FDT                       ",
      "MODEL-X                         ",
      "SN42                V2.01       ",
      "02,07,08,01,04                  ",
      "CH01,TEMP            ,01,01,degC   ,  -10.0,  100.0,0,0,    0.0,    0.0,000,000,1,1,01,   90.0,0,00,    0.0,"
      "0,00,    0.0,0,00,    0.0",
      "CH02,FLOW            ,03,01,m3/h   ,      0,    500,1,0,      0,      0,000,000,0,0,00,      0,0,00,      0,"
      "0,00,      0,0,00,      0",
      "DI01,PUMP            ,02,      0,      1,0",
      "G1,ALL             ,01,02,D1,00,00,00,00,00,00,00",
      "G2,                ,00,00,00,00,00,00,00,00,00,00",
      "G3,                ,00,00,00,00,00,00,00,00,00,00",
      "G4,                ,00,00,00,00,00,00,00,00,00,00",
      "                   ,CH01MIN,CH01MAX,CH02PV ,DI01MIN,DI01MAX",
      "2004/ 1/ 5 08:00:00,   -0.5,   12.3,     42,",
      "2004/ 1/ 5 08:01:00,    0.0,   99.9,     -7,",
      "2004/ 1/ 5 08:02:00, -100.0, 1000.0,    500,",
  };
  EXPECT_EQ(lines, expected);
  // The widths of the header lines, line ends included.
  EXPECT_EQ(lines[3].size() + 2, 34u);
  EXPECT_EQ(lines[4].size() + 2, 135u);
  EXPECT_EQ(lines[6].size() + 2, 44u);
  EXPECT_EQ(lines[7].size() + 2, 51u);
  // A file this small never shows the progress, yet the progress is still driven to its maximum.
  EXPECT_FALSE(progress.shown);
  EXPECT_EQ(progress.value, progress.max);
}

// The exponents are written as loaded: a logarithmic channel's stored 250
// is -6, a linear channel's 250 stays 250.
TEST_F(CsvTest, ChannelLinesCarryTheExponentsAsLoaded) {
  for (Encoding enc : {Encoding::Binary, Encoding::Text}) {
    SCOPED_TRACE(enc == Encoding::Binary ? "binary" : "text");
    // Each round reuses slot 1 and the same CSV name, so state is reset and the CSV of the round
    // before is removed; the export refuses an existing target.
    core::ResetState();
    for (const std::string& f : CsvFiles()) std::filesystem::remove(Data(f));
    MeasDesc d = SmallDesc();
    d.dis.clear();
    d.groups = {{"ALL", {1, 2}}};
    // Without the input only three value fields remain: the pair of channel 1 and the single value
    // of channel 2.
    for (auto& r : d.records) r.values.resize(3);
    d.channels[0].exp1 = 250;
    d.channels[0].exp2 = 9;
    MakeLogarithmic(d.channels[1]);
    Load(d, enc);
    ASSERT_EQ(Export(), 0);
    const std::vector<std::string> lines = Lines(zvtest::ReadFileBytes(Data("S0001.CSV")));
    ASSERT_GE(lines.size(), 6u);
    auto fields = [](const std::string& line) {
      std::vector<std::string> out;
      std::size_t at = 0;
      for (std::size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1)
        out.push_back(line.substr(at, comma - at));
      out.push_back(line.substr(at));
      return out;
    };
    const std::vector<std::string> linear = fields(lines[4]), logarithmic = fields(lines[5]);
    ASSERT_EQ(linear.size(), 26u);
    ASSERT_EQ(logarithmic.size(), 26u);
    EXPECT_EQ(linear[11], "250");
    EXPECT_EQ(linear[12], "009");
    EXPECT_EQ(logarithmic[8], "1");
    EXPECT_EQ(logarithmic[5], "     -6");
    EXPECT_EQ(logarithmic[11], "-006");
    EXPECT_EQ(logarithmic[12], "003");
    core::subOplDelete();
  }
}

TEST_F(CsvTest, TextMeasurementFileKeepsItsTimesAndTakesTheListSeparator) {
  // With ';' as list separator every comma is replaced, in the counts line and the column header
  // as well as in the rows.
  core::ListSep = u';';
  MeasDesc d = SmallDesc();
  d.dis.clear();
  d.groups = {{"ALL", {1, 2}}};
  d.records[0].time = kOct15;
  d.records[1].time = kOct15 + 60;
  d.records[2].time = kOct15 + 120;
  for (auto& r : d.records) r.values.resize(3);
  Load(d, Encoding::Text);
  ASSERT_EQ(Export(), 0);
  const std::vector<std::string> lines = Lines(zvtest::ReadFileBytes(Data("S0001.CSV")));
  // Three name lines, the counts, two channels, four groups and the column header make 11 header
  // lines, followed by the three records.
  ASSERT_EQ(lines.size(), 14u);
  // The fourth count is 00 here and 01 in BinaryMeasurementFile, following the number of digital
  // inputs.
  EXPECT_EQ(lines[3], "02;07;08;00;04                  ");
  EXPECT_EQ(lines[10], "                   ;CH01MIN;CH01MAX;CH02PV ");
  EXPECT_EQ(lines[11], "2004/10/15 08:00:00;   -0.5;   12.3;     42");
  EXPECT_EQ(lines[13], "2004/10/15 08:02:00; -100.0; 1000.0;    500");
}

// The binary export blanks the zero of a month or day; a text file's time is copied unchanged.
TEST_F(CsvTest, TextTimesAreCopiedWithTheirZeros) {
  MeasDesc d = SmallDesc();
  d.dis.clear();
  d.groups = {{"ALL", {1}}};
  for (auto& r : d.records) r.values.resize(3);
  Load(d, Encoding::Text);
  ASSERT_EQ(Export(), 0);
  const std::vector<std::string> lines = Lines(zvtest::ReadFileBytes(Data("S0001.CSV")));
  EXPECT_EQ(lines[11].substr(0, 19), "2004/01/05 08:00:00");
}

// 65526 records plus the 10 header lines fill one file of exactly 65536 lines. One record more
// needs a second part of a single line, and both parts are then numbered "_1" and "_2".
TEST_F(CsvTest, PartsOf65536Lines) {
  // 10 header lines (3, counts, 1 channel, 4 groups, column header).
  struct Case {
    int records;
    std::vector<std::string> files;
    std::vector<std::size_t> lines;
  };
  for (const Case& c : {Case{65526, {"S0001.CSV"}, {65536}}, Case{65527, {"S0001_1.CSV", "S0001_2.CSV"}, {65536, 1}},
                        Case{65526 + 65536, {"S0001_1.CSV", "S0001_2.CSV"}, {65536, 65536}}}) {
    core::ResetState();
    for (const std::string& f : CsvFiles()) std::filesystem::remove(Data(f));
    MeasDesc d = zvtest::SimpleDesc(1, 0, 0, 0, kJan5, 0);
    meas = Data("S0001.FDT");
    ASSERT_TRUE(zvtest::WriteLargeMeasFile(meas, d, Encoding::Binary, c.records, kJan5));
    ASSERT_EQ(core::FuncMeasFileOpen(meas), 0);
    ASSERT_TRUE(core::FileRecArr[1].InUse);
    // FuncCsvExists(1) reports whether a target of slot 1 is already there: 0 before the export, 1
    // after.
    ASSERT_EQ(exports::FuncCsvExists(1), 0);
    ASSERT_EQ(Export(), 0) << c.records;
    EXPECT_EQ(CsvFiles(), c.files) << c.records;
    for (std::size_t i = 0; i < c.files.size() && i < c.lines.size(); ++i)
      EXPECT_EQ(Lines(zvtest::ReadFileBytes(Data(c.files[i]))).size(), c.lines[i]) << c.files[i];
    EXPECT_EQ(exports::FuncCsvExists(1), 1);
    core::subOplDelete();
  }
}

TEST_F(CsvTest, PartNamesCountWithoutLeadingZeros) {
  // CsvNames takes the path without its extension and the total line count: 65536 lines need no
  // number, while 9 * 65536 + 1 lines need 10 parts, the last named "_10" rather than "_010".
  EXPECT_EQ(exports::CsvNames("/d/S1", 65536), std::vector<std::string>{"/d/S1.CSV"});
  const std::vector<std::string> ten = exports::CsvNames("/d/S1", 9 * 65536 + 1);
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten[9], "/d/S1_10.CSV");
  // Only a leading zero of the month or the day becomes a blank; the hours keep theirs.
  EXPECT_EQ(exports::GetCsvDateText("2004/01/05 08:00:00"), "2004/ 1/ 5 08:00:00");
  EXPECT_EQ(exports::GetCsvDateText("2004/03/17 09:05:00"), "2004/ 3/17 09:05:00");
  EXPECT_EQ(exports::GetCsvDateText("2004/10/07 00:00:00"), "2004/10/ 7 00:00:00");
  EXPECT_EQ(exports::GetCsvDateText("2004/10/15 08:00:00"), "2004/10/15 08:00:00");
  // Text is padded on the left to the width, text of exactly the width is kept, and text wider
  // than the width gives an empty string.
  EXPECT_EQ(exports::GetPadLeft(7, "1.5"), "    1.5");
  EXPECT_EQ(exports::GetPadLeft(3, "1.5"), "1.5");
  EXPECT_EQ(exports::GetPadLeft(2, "1.5"), "");
}

// Rows of a large file are formatted a block at a time on several threads:
// the bytes are those of the writing thread alone, the parts split at the same rows, and a
// bad record in a late block still leaves no file.
TEST_F(CsvTest, LargeFileGivesTheSameBytesOnAnyNumberOfThreads) {
  MeasDesc d = zvtest::SimpleDesc(6, 3, 1, 0, kJan5, 0);
  // Decimals of 3 and 0 and a logarithmic channel send cells through different formatting paths.
  d.channels[1].decimals = 3;
  d.channels[2].decimals = 0;
  MakeLogarithmic(d.channels[4]);
  constexpr int kRecords = 200000;
  for (Encoding enc : {Encoding::Binary, Encoding::TextDi}) {
    core::ResetState();
    for (const std::string& f : CsvFiles()) std::filesystem::remove(Data(f));
    meas = Data("S0001.FDT");
    // From three days before the fixture's date, across midnights.
    ASSERT_TRUE(zvtest::WriteLargeMeasFile(meas, d, enc, kRecords, kJan5 - 3 * 86400 + 17));
    ASSERT_EQ(core::FuncMeasFileOpen(meas), 0);
    ASSERT_TRUE(core::FileRecArr[1].InUse);
    std::vector<std::string> names[2], bytes[2];
    for (int run = 0; run < 2; ++run) {
      // The first run sets the cap to 0 and the second to 4; each run's files are read and removed
      // before the next, since an existing target would make the export fail.
      exports::CsvThreadCap = run == 0 ? 0 : 4;
      ASSERT_EQ(Export(), 0);
      names[run] = CsvFiles();
      for (const std::string& f : names[run]) {
        bytes[run].push_back(zvtest::ReadFileBytes(Data(f)));
        std::filesystem::remove(Data(f));
      }
    }
    // Set back to 4 so that later cases run with the same cap.
    exports::CsvThreadCap = 4;
    EXPECT_EQ(names[0], (std::vector<std::string>{"S0001_1.CSV", "S0001_2.CSV", "S0001_3.CSV", "S0001_4.CSV"}));
    EXPECT_EQ(names[1], names[0]);
    ASSERT_EQ(bytes[1].size(), bytes[0].size());
    std::size_t rows = 0;
    for (std::size_t i = 0; i < bytes[0].size(); ++i) {
      EXPECT_TRUE(bytes[1][i] == bytes[0][i]) << names[0][i];
      rows += Lines(bytes[0][i]).size();
    }
    // The header lines are the three name lines, the counts, 6 channels, 1 input, 4 groups and the
    // column row, 16 in all, plus one line per record.
    EXPECT_EQ(rows, static_cast<std::size_t>(kRecords) + 16);  // 3, counts, 6 channels, 1 input, 4 groups, column row

    if (enc == Encoding::TextDi) {
      // Letters in a value field of a record in a block far from the first.
      const core::FileRec& f = core::FileRecArr[1];
      std::fstream io(meas, std::ios::in | std::ios::out | std::ios::binary);
      // Each text record has its time and separator in the first 20 bytes, so this writes over the
      // first four characters of the first value field of record 150000. That field then holds
      // letters, and the export must fail with no part left behind.
      io.seekp(f.DataStart + 150000 * static_cast<std::int64_t>(f.RecSize) + 20);
      io.write("  ab", 4);
      io.close();
      EXPECT_EQ(Export(), 1);
      EXPECT_TRUE(CsvFiles().empty());
    }
    core::subOplDelete();
  }
}

// The value fields of text records are read all characters at once; what
// that reads must be what the plain reading of the field reads.
TEST_F(CsvTest, ValueFieldsReadAtOnceAsCharacterByCharacter) {
  struct Case {
    const char* field;
    // The position of the decimal point in the field (6 - decimals in a 7-wide field), or -1 for a
    // whole number; for "   12.3" it is 4.
    int skip;
  };
  const Case cases[] = {{"   12.3", 4}, {"  -12.3", 4}, {"  +12.3", 4}, {"-3276.8", 4}, {"  -0.05", 3}, {"      0", -1},
                        {"   12,3", 4}, {"    1 3", 4}, {" - 12.3", 4}, {"  12-.3", 4}, {"  12.3-", 4}, {"       ", -1},
                        {"  --1.0", 4}, {"   .123", 3}, {"1234567", -1}, {"12 4567", -1}, {"   ab.c", 4}, {"  1.2 3", 3},
                        {"+", -1},      {"-.     ", 1}, {"     -.", 6}, {"     5.", 6}, {"   -12.000", 6}};
  auto both = [](const std::string& field, int width, int skip) {
    std::string padded = field;
    // Bytes that a parser reading past the width would take in, so that such a read changes its
    // result.
    padded.resize(field.size() + 16, 'x');  // what follows the field is not read
    std::int64_t a = 0, b = 0;
    const bool okA = exports::ParseFieldIntSkipping(padded.data(), width, skip, a);
    const bool okB = exports::ParseShortField(padded.data(), width, skip, b);
    // Both parsers must agree on success, and when they succeed, on the value.
    return okA == okB && (!okA || a == b);
  };
  for (const Case& c : cases) {
    const int width = static_cast<int>(std::strlen(c.field));
    EXPECT_TRUE(both(c.field, width, c.skip)) << c.field;
  }
  // Fields of these characters at random, 7 and 11 wide, every skip.
  const char alphabet[] = " 0123456789-+.a";
  // A fixed seed for the linear congruential generator makes any failing field reproducible from
  // its printed text.
  std::uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    const int width = i % 2 ? 7 : 11;
    std::string f(static_cast<std::size_t>(width), ' ');
    for (char& ch : f) {
      x = x * 1664525u + 1013904223u;
      // Mostly blanks and digits, so that valid fields come up often.
      const std::uint32_t r = (x >> 8) % 100;
      // About 30 in 100 characters are blanks, 55 are digits, and the rest come from '-', '+', '.'
      // and 'a', the last four characters of the alphabet.
      ch = r < 30 ? ' ' : r < 85 ? static_cast<char>('0' + r % 10) : alphabet[11 + r % 4];
    }
    // The skip runs from -1 (no point) up to the last character of the field.
    const int skip = static_cast<int>((x >> 4) % static_cast<std::uint32_t>(width + 1)) - 1;
    ASSERT_TRUE(both(f, width, skip)) << '"' << f << "\" skip " << skip;
  }
}

// A value field the loader takes as a whole number in another form than
// the plain one (a tab, a fraction of zeros, an exponent) converts as it
// loads: the CSV is the one of the same file with the plain field. A field
// the loader refuses is refused by the export too, read by either path.
TEST_F(CsvTest, TextFieldsConvertAsTheyLoad) {
  MeasDesc d = SmallDesc();  // channel 1 a pair with 1 decimal, channel 2 one value with 0
  d.dis.clear();
  d.groups = {{"ALL", {1, 2}}};
  for (auto& r : d.records) r.values.resize(3);
  const std::string plain = zvtest::MeasFileBytes(d, Encoding::Text);
  const std::size_t start = static_cast<std::size_t>(zvtest::DataStartBytes(d, Encoding::Text));
  const std::size_t size = static_cast<std::size_t>(zvtest::RecordBytes(d, Encoding::Text));
  // Record start plus 20 bytes for the time and its separator, then 8 bytes per value field (7
  // characters and a separator); record 1, field 2 starts at start + size + 36.
  auto at = [&](int record, int field) { return start + static_cast<std::size_t>(record) * size + 20 + 8 * static_cast<std::size_t>(field); };
  auto with = [&](int record, int field, const char* text) {
    std::string b = plain;
    EXPECT_EQ(std::strlen(text), 7u) << text;
    return b.replace(at(record, field), 7, text);
  };
  // The load as File > Open does it; the message of a failed one, if any.
  auto open = [&](const std::string& bytes) {
    core::ResetState();
    messages.clear();
    for (const std::string& f : CsvFiles()) std::filesystem::remove(Data(f));
    meas = Data("S0001.FDT");
    EXPECT_TRUE(zvtest::WriteFileBytes(meas, bytes));
    // A refused file also returns 0, so InUse is what tells a load from a refusal.
    EXPECT_EQ(core::FuncMeasFileOpen(meas), 0);
    return core::FileRecArr[1].InUse;
  };
  // Puts CsvCopyTextFields back even when an ASSERT ends the test early.
  struct Restore {
    ~Restore() { exports::CsvCopyTextFields = true; }
  } restore;
  for (bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "fields copied where they can be" : "every field read");
    exports::CsvCopyTextFields = copy;
    ASSERT_TRUE(open(plain));
    ASSERT_EQ(Export(), 0);
    const std::string expected = zvtest::ReadFileBytes(Data("S0001.CSV"));
    // Confirms the plain file gave the expected row before it serves as the reference for the
    // other forms.
    ASSERT_NE(expected.find("2004/01/05 08:01:00,    0.0,   99.9,     -7\r\n"), std::string::npos);
    core::subOplDelete();

    struct Loads {
      int record, field;
      const char* text;  // the plain field holds the same value
    };
    // Each text converts to the plain field's value: "  42.00" is 42 on a channel of 0 decimals,
    // and " 5.0E2 " is 500.
    const Loads loads[] = {
        {0, 2, "  42.00"},  // 0 decimals
        {1, 2, "\t    -7"}, {2, 2, " 5.0E2 "}, {1, 1, "\t  99.9"}, {2, 0, "\t-100.0"},
    };
    for (const Loads& c : loads) {
      SCOPED_TRACE(c.text);
      ASSERT_TRUE(open(with(c.record, c.field, c.text)));
      EXPECT_EQ(Export(), 0);
      EXPECT_TRUE(messages.empty());
      EXPECT_TRUE(zvtest::ReadFileBytes(Data("S0001.CSV")) == expected) << zvtest::ReadFileBytes(Data("S0001.CSV"));
      core::subOplDelete();
    }

    struct Refused {
      int record, field;
      const char* text;
    };
    // "  12.34" has two decimals on a channel of one, and "  42.50" is no whole number on a
    // channel of 0 decimals; the loader refuses both with message 11190.
    const Refused refused[] = {
        {0, 1, "  12.34"},  // 1 decimal: "  12.4"
        {0, 2, "  42.50"}, {0, 2, "1e-1   "}, {0, 2, "  4 2  "}, {0, 2, "\t  42 x"},
    };
    for (const Refused& c : refused) {
      SCOPED_TRACE(c.text);
      const std::string bytes = with(c.record, c.field, c.text);
      EXPECT_FALSE(open(bytes));
      EXPECT_EQ(messages, std::vector<QString>{core::UiText(11190)});
      // The same field put in place after the plain file loaded.
      ASSERT_TRUE(open(plain));
      ASSERT_TRUE(zvtest::WriteFileBytes(meas, bytes));
      EXPECT_EQ(Export(), 1);
      EXPECT_TRUE(CsvFiles().empty());
      core::subOplDelete();
    }
  }
}

// Two alarms and one message; the message lies far outside the measurement's times, so events are
// not tied to the record range.
std::vector<zvtest::EventDesc> Events() {
  return {{kJan5 + 60, 'A', 1, 2, 3, 1, ""},
          {1078650300, 'M', 0, 0, 0, 0, "START"},  // 2004/03/07 09:05:00
          {kJan5 + 180, 'A', 12, 1, 4, 0, ""}};
}

// Each binary event becomes a row of 57 characters plus CR LF, after three header lines.
TEST_F(CsvTest, BinaryEventFileBecomesRowsOf59) {
  Load(SmallDesc(), Encoding::Binary, Events());
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(CsvFiles(), (std::vector<std::string>{"A0001.CSV", "S0001.CSV"}));
  const std::string bytes = zvtest::ReadFileBytes(Data("A0001.CSV"));
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "A0001.FDT                       ");
  EXPECT_EQ(lines[3], "2004/ 1/ 5 08:01:00,A,01,2,03,1" + std::string(26, ' '));
  // The message field as stored, the bytes after the text included.
  EXPECT_EQ(lines[4], "2004/ 3/ 7 09:05:00,M,START" + std::string(27, '\0') + ",01");
  EXPECT_EQ(lines[5], "2004/ 1/ 5 08:03:00,A,12,1,04,0" + std::string(26, ' '));
  // Checked for every event row whatever its kind.
  for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].size() + 2, 59u) << i;
}

TEST_F(CsvTest, TextEventFileIsCopiedByteForByte) {
  // Even with ';' as list separator the text event file is not rewritten.
  core::ListSep = u';';
  MeasDesc d = SmallDesc();
  d.dis.clear();
  d.groups = {{"ALL", {1}}};
  for (auto& r : d.records) r.values.resize(3);
  Load(d, Encoding::Text, Events());
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(zvtest::ReadFileBytes(Data("A0001.CSV")), zvtest::ReadFileBytes(event));
}

// A failed run leaves nothing of its own and never touches a file it did
// not create.
TEST_F(CsvTest, FailuresLeaveNoFile) {
  // A binary event record is 38 bytes long, so cutting 38 bytes removes the last one; the export
  // then fails, and no measurement CSV written before it may remain.
  Load(SmallDesc(), Encoding::Binary, Events());
  // The event file lost its last record since it was loaded.
  std::filesystem::resize_file(event, std::filesystem::file_size(event) - 38);
  EXPECT_EQ(Export(), 1);
  EXPECT_TRUE(CsvFiles().empty());
  EXPECT_FALSE(progress.shown);

  // A measurement file that lost records: the data section fails after the
  // header was written.
  std::filesystem::resize_file(event, std::filesystem::file_size(event) + 38);
  std::filesystem::resize_file(meas, std::filesystem::file_size(meas) - 5);
  EXPECT_EQ(Export(), 1);
  EXPECT_TRUE(CsvFiles().empty());
}

TEST_F(CsvTest, ExistingTargetInAnyCaseIsRefused) {
  Load(SmallDesc(), Encoding::Binary, Events());
  // The target exists under a lower-case name, so it is the same file to the user.
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("a0001.csv"), "the user's own"));
  EXPECT_EQ(exports::FuncCsvExists(1), 1);
  // Even without the test before it, the export writes into no existing file.
  EXPECT_EQ(Export(), 1);
  EXPECT_EQ(CsvFiles(), std::vector<std::string>{"a0001.csv"});
  EXPECT_EQ(zvtest::ReadFileBytes(Data("a0001.csv")), "the user's own");
  // Removing slot 1's CSV files must leave a file that the export never created.
  exports::subKillCsv(1);
  EXPECT_EQ(zvtest::ReadFileBytes(Data("a0001.csv")), "the user's own");
}

// ---- The progress box while the export runs ----------------------------------

// The real box as the progress sink.
class CsvBoxTest : public CsvTest {
 public:
  // Each case gets a fresh box, deleted in TearDown.
  void SetUp() override {
    CsvTest::SetUp();
    box = new core::dlgRead;  // the progress sink from here on
  }
  void TearDown() override {
    delete box;
    CsvTest::TearDown();
  }
  // A binary measurement file of three parts in slot 1, or a totalizer file
  // of two in its slot.
  void LoadLarge(bool total) {
    if (total) {
      zvtest::TotalDesc d = zvtest::SimpleTotalDesc(3, 0, 0);
      ASSERT_TRUE(zvtest::WriteLargeTotalFile(Data("T0001.FDT"), d, true, 100000, kJan5, 60));
      ASSERT_TRUE(Open(Data("T0001.FDT")));
    } else {
      meas = Data("S0001.FDT");
      // 140000 records with the 10 header lines need three parts.
      ASSERT_TRUE(zvtest::WriteLargeMeasFile(meas, zvtest::SimpleDesc(4, 2, 1, 0, kJan5, 0), Encoding::Binary,
                                             140000, kJan5));
      ASSERT_EQ(core::FuncMeasFileOpen(meas), 0);
      ASSERT_TRUE(core::FileRecArr[1].InUse);
    }
  }
  std::int16_t ExportLarge(bool total) { return total ? exports::FuncTotalToCsv(Data("T0001.CSV")) : Export(); }
  core::dlgRead* box = nullptr;
};

// The box carries the export's caption and label and offers nothing to
// press: the export runs to its end without taking any input, so no timer
// ticks meanwhile (on either event dispatcher), and the files are the bytes
// of a run without the box.
TEST_F(CsvBoxTest, TheExportRunsToItsEndWithNothingToPress) {
  // Printed so that a run shows which event dispatcher the result belongs to.
  std::cout << "event dispatcher: " << QAbstractEventDispatcher::instance()->metaObject()->className() << '\n';
  EXPECT_TRUE(box->findChildren<QPushButton*>().isEmpty());
  for (bool total : {false, true}) {
    SCOPED_TRACE(total ? "totalizer" : "measurement");
    core::ResetState();
    LoadLarge(total);
    std::vector<std::string> plain;
    // A first run with the fixture's plain sink gives the reference bytes; the box only takes over
    // after it.
    core::SetProgressSink(&progress);
    ASSERT_EQ(ExportLarge(total), 0);
    for (const std::string& f : CsvFiles()) {
      plain.push_back(zvtest::ReadFileBytes(Data(f)));
      std::filesystem::remove(Data(f));
    }
    core::SetProgressSink(box);

    // Timers of 0 and 1 ms would tick if anything processed events during the export, so a count
    // of 0 shows no event loop ran.
    int ticks = 0;
    QTimer zero, one;
    zero.setInterval(0);
    one.setInterval(1);
    for (QTimer* t : {&zero, &one}) {
      QObject::connect(t, &QTimer::timeout, [&] { ++ticks; });
      t->start();
    }
    // Esc waiting for the box: nothing takes it while the export runs.
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    const std::int16_t result = ExportLarge(total);
    // Removed after the export so that the unused Esc cannot reach the box later.
    QCoreApplication::removePostedEvents(box);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(box->windowTitle(), core::UiText(18210));
    EXPECT_EQ(box->Label1->text(), core::UiText(18211));
    EXPECT_EQ(box->ProgressBar1->value(), box->ProgressBar1->maximum());
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(box->findChildren<QPushButton*>().isEmpty());
    const std::vector<std::string> files = CsvFiles();
    ASSERT_EQ(files.size(), plain.size());
    ASSERT_GE(files.size(), 2u);
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(zvtest::ReadFileBytes(Data(files[i])) == plain[i]) << files[i];
    for (const std::string& f : files) std::filesystem::remove(Data(f));
    // The totalizer file is not in slot 1, so only the measurement file is closed here.
    if (!total) core::subOplDelete();
  }
}

// The value fields of text records in their cells' own form are copied,
// the others read and formatted one by one: the bytes are those of reading
// every field, for fields of many forms, with either pair of separators.
TEST_F(CsvTest, CopiedTextFieldsGiveTheBytesOfReadFields) {
  MeasDesc d = zvtest::SimpleDesc(8, 2, 1, 0, kJan5, 0);
  const int decimals[8] = {1, 0, 2, 3, 4, 5, 1, 1};
  for (int c = 0; c < 8; ++c) d.channels[c].decimals = decimals[c];
  // Logarithmic cells are always read and formatted one by one, so this channel is left as
  // written.
  MakeLogarithmic(d.channels[6]);  // read one by one, as written
  constexpr int kRecords = 30000;
  meas = Data("S0001.FDT");
  ASSERT_TRUE(zvtest::WriteLargeMeasFile(meas, d, Encoding::TextDi, kRecords, kJan5));
  ASSERT_EQ(core::FuncMeasFileOpen(meas), 0);
  ASSERT_TRUE(core::FileRecArr[1].InUse);
  const core::FileRec& f = core::FileRecArr[1];

  // Every field but the logarithmic channel's rewritten as a value in one of
  // the forms a reader takes.
  std::string bytes = zvtest::ReadFileBytes(meas);
  std::uint32_t x = 2024;
  auto next = [&x](std::uint32_t n) {
    x = x * 1664525u + 1013904223u;
    return (x >> 8) % n;
  };
  // The first two channels keep pairs, so their decimals appear twice: fields 0 to 3 belong to
  // channels 1 and 2, fields 4 to 7 to channels 3 to 6, field 8 to the logarithmic channel 7, and
  // field 9 to channel 8.
  const int fieldDecimals[10] = {1, 1, 0, 0, 2, 3, 4, 5, -1, 1};  // two pairs first; -1: the logarithmic one
  int forms = 0;
  for (int r = 0; r < kRecords; ++r) {
    for (int k = 0; k < 10; ++k) {
      const int dec = fieldDecimals[k];
      if (dec < 0) continue;
      const std::uint32_t pick = next(100);
      const int special[] = {0, -1, 1, 9999, -9999, 10000, -10000, 32767, -32768, 5, -5};
      // About 60 in 100 values lie in -1000..9999, 25 span the whole 16-bit range, and 15 are edge
      // values.
      int raw = pick < 60 ? static_cast<int>(next(11000)) - 1000
                : pick < 85 ? static_cast<int>(next(65536)) - 32768
                            : special[next(11)];
      const bool neg = raw < 0;
      std::string digits = std::to_string(neg ? -static_cast<long>(raw) : raw);
      // Leaves at least one digit before the point: raw 5 with 3 decimals becomes "0005", split
      // into "0" and "005".
      if (static_cast<int>(digits.size()) < dec + 1) digits.insert(0, static_cast<std::size_t>(dec + 1 - static_cast<int>(digits.size())), '0');
      std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(dec));
      const std::string frac = digits.substr(whole.size());
      // Form 0 is plain, 1 adds leading zeros, 2 drops a lone zero before the point, 3 adds a plus
      // sign, 4 gives zero a minus, 5 left-aligns a whole number, and 6 and 7 use ',' or 'x' as
      // the point.
      const std::uint32_t form = next(8);
      if (form == 1) whole.insert(0, next(3) + 1, '0');            // leading zeros
      if (form == 2 && whole == "0") whole.clear();                 // "  .5"
      std::string sign = neg ? "-" : form == 3 ? "+" : form == 4 && raw == 0 ? "-" : "";
      std::string field;
      if (dec == 0) {
        field = sign + whole;
        if (field.size() <= 7) field = form == 5 ? field + std::string(7 - field.size(), ' ') : std::string(7 - field.size(), ' ') + field;
      } else {
        const std::string pre = sign + whole;
        // The part before the point gets 6 - decimals characters, so the point lands where the
        // skip says.
        const std::size_t room = static_cast<std::size_t>(6 - dec);
        const char point = form == 6 ? ',' : form == 7 ? 'x' : '.';
        if (pre.size() <= room) field = std::string(room - pre.size(), ' ') + pre + point + frac;
      }
      std::int64_t v = 0;
      const int skip = dec > 0 ? 6 - dec : -1;
      // A form that does not fit in 7 characters or does not read back as raw is replaced by the
      // value 4 in the cell's own form, "      4" or "  0.004" for 3 decimals, so every field
      // stays one the loader accepts.
      if (field.size() != 7 || !exports::ParseFieldIntSkipping(field.data(), 7, skip, v) || v != raw)
        field = dec == 0 ? "      4" : std::string(static_cast<std::size_t>(5 - dec), ' ') + "0." +
                                             std::string(static_cast<std::size_t>(dec - 1), '0') + "4";
      else if (form != 0)
        ++forms;
      bytes.replace(static_cast<std::size_t>(f.DataStart + r * f.RecSize + 20 + 8 * k), 7, field);
    }
  }
  // More rewritten fields than records not in the plain form shows that the copied path really
  // meets the other forms.
  EXPECT_GT(forms, kRecords);  // many fields not in their cells' form
  ASSERT_TRUE(zvtest::WriteFileBytes(meas, bytes));

  // Checked with ',' and '.', and with ';' and ',' as list and decimal separators.
  for (const auto& [list, point] : {std::pair(u',', u'.'), std::pair(u';', u',')}) {
    core::ListSep = list;
    core::DecimalSep = point;
    std::vector<std::string> out[2];
    for (int copy = 0; copy < 2; ++copy) {
      exports::CsvCopyTextFields = copy == 1;
      ASSERT_EQ(Export(), 0);
      for (const std::string& name : CsvFiles()) {
        out[copy].push_back(zvtest::ReadFileBytes(Data(name)));
        std::filesystem::remove(Data(name));
      }
    }
    exports::CsvCopyTextFields = true;
    ASSERT_EQ(out[0].size(), 1u);
    ASSERT_EQ(out[1].size(), 1u);
    EXPECT_TRUE(out[1][0] == out[0][0]);
    // On a mismatch only the first differing line is reported, not the whole file.
    if (out[1][0] != out[0][0]) {
      const std::vector<std::string> a = Lines(out[0][0]), b = Lines(out[1][0]);
      for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
          ADD_FAILURE() << "read:   " << a[i] << "\ncopied: " << b[i];
          break;
        }
    }
  }
  core::subOplDelete();
}

// Totalizer cells of 0 to 4 decimals written all digits at once: the text
// of the general formatting, for edges and values at random.
TEST(CsvCells, TotalizerCellsAsTheGeneralFormatting) {
  // Edges of the 32-bit range and numbers around each power of ten, where the digit count and the
  // place of the point change.
  std::vector<std::int32_t> values = {0, 1, -1, 9, -9, 10, -10, 99, -99, 100, 12345, -789, 99999, 100000,
                                      INT32_MAX, INT32_MIN, INT32_MIN + 1, 999999999, -999999999, 1000000000,
                                      -1000000000, 214748364, -214748364};
  for (std::int32_t p = 1; p <= 100000000; p *= 10) {
    values.push_back(p);
    values.push_back(-p);
    values.push_back(p - 1);
    values.push_back(1 - p);
  }
  std::uint64_t x = 77;
  for (int i = 0; i < 200000; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    // Shifting by the top 5 bits (0..31) spreads the values from a few digits up to the full
    // width.
    const int bits = static_cast<int>(x >> 59);  // small and large magnitudes alike
    values.push_back(static_cast<std::int32_t>(static_cast<std::int64_t>(x >> 20) >> bits));
  }
  for (char point : {'.', ','}) {
    const std::string sep(1, point);
    for (int d = 0; d <= 4; ++d) {
      for (std::int32_t v : values) {
        char want[64], got[64];
        // Filled with '#' so that a byte either writer leaves unwritten shows in the comparison.
        std::memset(want, '#', sizeof want);
        std::memset(got, '#', sizeof got);
        // The general writer is the reference; both must give nullptr for a value that does not
        // fit in 11 characters, such as INT32_MIN with 4 decimals, "-214748.3648".
        const char* endWant = exports::PutScaledRight<11>(want, v, d, sep);
        char* endGot = nullptr;
        switch (d) {
          case 0: endGot = exports::PutScaled11<0>(got, v, point); break;
          case 1: endGot = exports::PutScaled11<1>(got, v, point); break;
          case 2: endGot = exports::PutScaled11<2>(got, v, point); break;
          case 3: endGot = exports::PutScaled11<3>(got, v, point); break;
          case 4: endGot = exports::PutScaled11<4>(got, v, point); break;
        }
        ASSERT_EQ(endGot == nullptr, endWant == nullptr) << v << " with " << d;
        if (endWant) ASSERT_EQ(std::string(got, 11), std::string(want, 11)) << v << " with " << d;
      }
    }
  }
}

// ---- Totalizer CSV ----------------------------------------------------------

TEST_F(CsvTest, BinaryTotalizerFile) {
  zvtest::TotalDesc d = zvtest::SimpleTotalDesc(2, 0, 0);
  d.channels[0].decimals = 2;
  // -789 with 2 decimals is "-7.89" both in the channel line and in the first row; 123456 becomes
  // "1234.56".
  d.channels[0].value = -789;
  d.channels[1].decimals = 0;
  d.groupCount = 4;
  d.records = {{kJan5, kJan5 + 3600, {-789, 5}}, {kOct15, kOct15 + 3600, {123456, -40}}};
  ASSERT_TRUE(Open(Write(d, true)));
  ASSERT_EQ(exports::FuncCsvExists(2), 0);
  ASSERT_EQ(exports::FuncTotalToCsv(Data("T0001.CSV")), 0);
  const std::vector<std::string> lines = Lines(zvtest::ReadFileBytes(Data("T0001.CSV")));
  const std::vector<std::string> expected = {
      "T0001.FDT                       ",
      "MODEL                           ",
      "SERIAL              V1.00       ",
      "02,00,00,00,04" + std::string(19, ' '),
      "CH01,TOT1    ,00,00,m3     ,  -7.89,2 ",
      "CH02,TOT2    ,00,01,m3     ,    200,0 ",
      "G1,GROUP1          ,01,02,00,00,00,00,00,00,00,00",
      "G2,                ,00,00,00,00,00,00,00,00,00,00",
      "G3,                ,00,00,00,00,00,00,00,00,00,00",
      "G4,                ,00,00,00,00,00,00,00,00,00,00",
      std::string(19, ' ') + "," + std::string(19, ' ') + ",CH01       ,CH02       ",
      "2004/ 1/ 5 08:00:00,2004/ 1/ 5 09:00:00,      -7.89,          5",
      "2004/10/15 08:00:00,2004/10/15 09:00:00,    1234.56,        -40",
  };
  EXPECT_EQ(lines, expected);
  // A channel line of 38 characters plus CR LF; a row is the two 19-character times and their
  // separators (40 characters), then 12 per cell (11 wide and a separator) with the last separator
  // replaced by CR LF, 41 + 12 * 2.
  EXPECT_EQ(lines[4].size() + 2, 40u);
  EXPECT_EQ(lines[11].size() + 2, 41u + 12 * 2);
}

TEST_F(CsvTest, TextTotalizerFileKeepsItsTimes) {
  zvtest::TotalDesc d = zvtest::SimpleTotalDesc(2, 0, 0);
  d.channels[0].decimals = 3;
  d.records = {{kJan5, kJan5 + 3600, {1234567, 8}}};
  ASSERT_TRUE(Open(Write(d, false)));
  ASSERT_EQ(exports::FuncTotalToCsv(Data("T0001.CSV")), 0);
  const std::vector<std::string> lines = Lines(zvtest::ReadFileBytes(Data("T0001.CSV")));
  // Text times are copied with their zeros; 1234567 with 3 decimals is "1234.567", and the second
  // channel's 8 comes out as "0.8".
  EXPECT_EQ(lines.back(), "2004/01/05 08:00:00,2004/01/05 09:00:00,   1234.567,        0.8");
}

TEST_F(CsvTest, TotalizerValueOfTwelveCharactersFails) {
  zvtest::TotalDesc d = zvtest::SimpleTotalDesc(1, 0, 0);
  d.channels[0].decimals = 4;
  // The first record fits, while INT32_MIN with 4 decimals needs 12 characters; the export fails
  // partway through the data and still leaves no file.
  d.records = {{kJan5, kJan5 + 3600, {5}}, {kJan5, kJan5 + 3600, {INT32_MIN}}};
  ASSERT_TRUE(Open(Write(d, true)));
  EXPECT_EQ(exports::FuncTotalToCsv(Data("T0001.CSV")), 1);
  EXPECT_TRUE(CsvFiles().empty());
}

TEST_F(CsvTest, TotalizerPartsCountTheRealGroupLines) {
  // 8 groups: 3 header lines, counts, 1 channel, 8 groups, column header = 14.
  struct Case {
    int records;
    std::size_t parts;
  };
  // With 14 header lines, 65536 - 14 records fill one part exactly; one record more opens a second
  // part.
  for (Case c : {Case{65536 - 14, 1}, Case{65536 - 13, 2}}) {
    core::ResetState();
    for (const std::string& f : CsvFiles()) std::filesystem::remove(Data(f));
    zvtest::TotalDesc d = zvtest::SimpleTotalDesc(1, 0, 0);
    d.groupCount = 8;
    ASSERT_TRUE(zvtest::WriteLargeTotalFile(Data("T0001.FDT"), d, true, c.records, kJan5, 60));
    ASSERT_TRUE(Open(Data("T0001.FDT")));
    ASSERT_EQ(exports::FuncTotalToCsv(Data("T0001.CSV")), 0);
    const std::vector<std::string> files = CsvFiles();
    ASSERT_EQ(files.size(), c.parts) << c.records;
    for (const std::string& f : files) EXPECT_LE(Lines(zvtest::ReadFileBytes(Data(f))).size(), 65536u) << f;
    EXPECT_EQ(Lines(zvtest::ReadFileBytes(Data(files[0]))).size(), 65536u);
  }
}

TEST_F(CsvTest, ClosedTotalizerSlotExportsNothing) {
  ASSERT_TRUE(Open(Write(zvtest::SimpleTotalDesc(1, 2, kJan5), true)));
  // A slot marked not in use makes the export fail with 1 before anything is written.
  core::TotalSlotRecArr[1].InUse = 0;
  EXPECT_EQ(exports::FuncTotalToCsv(Data("T0001.CSV")), 1);
  EXPECT_TRUE(CsvFiles().empty());
}

}  // namespace
