#include <gtest/gtest.h>

#include <filesystem>

#include "core/measload.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "export/coupling.h"
#include "tables/totalfixture.h"

namespace {
using exports::CouplingList;
using zvtest::Encoding;
using zvtest::MeasDesc;

constexpr std::int64_t kT0 = 1072915200;  // 2004/01/01 00:00:00

class JoinTest : public zvtest::TotalTest {
 public:
  // A file of 10-second records at the given offsets from kT0; the values
  // carry the offset so that every record can be told apart.
  MeasDesc Desc(const std::string& name, std::vector<int> offsets, int dis = 0) {
    MeasDesc d = zvtest::SimpleDesc(2, 1, dis, 0, kT0, 4);
    d.fileName = name;
    for (int o : offsets) {
      zvtest::RecordDesc r{kT0 + o, {o, o + 1, o + 2}};
      for (int i = 0; i < dis; ++i) r.values.push_back(1), r.values.push_back(0);
      r.values.resize(static_cast<std::size_t>(zvtest::ValueFieldCount(d, enc)));
      d.records.push_back(r);
    }
    return d;
  }
  std::string Put(const MeasDesc& d, const std::vector<zvtest::EventDesc>& events = {}) {
    const std::string p = Data(d.fileName);
    EXPECT_TRUE(zvtest::WriteMeasFile(p, d, enc));
    if (!events.empty()) EXPECT_TRUE(zvtest::WriteEventFile(Data("A" + d.fileName.substr(1)), events, enc == Encoding::Binary));
    names.push_back(d.fileName);
    paths.push_back(p);
    return p;
  }
  QString Gather() {
    QString problem;
    EXPECT_TRUE(exports::subGetCouplingFileInfo(paths, names, problem)) << problem.toStdString();
    return exports::FuncCheckCouplingFiles();
  }
  bool Join() {
    const QString check = Gather();
    EXPECT_TRUE(check.isEmpty()) << check.toStdString();
    return check.isEmpty() && exports::subJoinFiles();
  }
  // The records the joined file should hold: the listed records of the
  // descriptions, in the file's own encoding.
  std::string Records(const MeasDesc& like, const std::vector<zvtest::RecordDesc>& recs) {
    std::string out;
    for (const auto& r : recs) out += zvtest::MeasRecordBytes(like, enc, r);
    return out;
  }
  static zvtest::RecordDesc Gap(std::int64_t t, std::size_t fields) { return {kT0 + t, std::vector<int>(fields, 0)}; }
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(data_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  Encoding enc = Encoding::Binary;
  std::vector<std::string> names, paths;
};

TEST_F(JoinTest, FillerCutsAndOverlaps) {
  struct Case {
    int secondStart;
    std::vector<int> keptOfFirst;
    std::vector<int> gaps;
  };
  for (const Case& c : {Case{100, {0, 10, 20, 30, 40, 50, 60, 70, 80}, {90}},
                        Case{50, {0, 10, 20, 30, 40}, {}},
                        // The rule gives a filler at 90 (its time is before 95).
                        Case{95, {0, 10, 20, 30, 40, 50, 60, 70, 80}, {90}},
                        Case{90, {0, 10, 20, 30, 40, 50, 60, 70, 80}, {}},
                        Case{130, {0, 10, 20, 30, 40, 50, 60, 70, 80}, {90, 100, 110, 120}}}) {
    for (Encoding e : {Encoding::Binary, Encoding::Text}) {
      enc = e;
      names.clear();
      paths.clear();
      for (const std::string& f : FolderFiles()) std::filesystem::remove(Data(f));
      const MeasDesc a = Desc("S0001.FDT", {0, 10, 20, 30, 40, 50, 60, 70, 80});
      // Ends after the first, so that it is not contained in it.
      std::vector<int> offsets;
      for (int k = 0; k < 6; ++k) offsets.push_back(c.secondStart + 10 * k);
      const MeasDesc b = Desc("S0002.FDT", offsets);
      // Listed in reverse time order: the header and the names come from the first listed.
      Put(b);
      Put(a);
      ASSERT_TRUE(Join()) << c.secondStart;
      std::vector<zvtest::RecordDesc> want;
      for (int o : c.keptOfFirst) want.push_back(a.records[static_cast<std::size_t>(o / 10)]);
      const std::size_t fields = static_cast<std::size_t>(zvtest::ValueFieldCount(a, enc));
      for (int g : c.gaps) want.push_back(Gap(g, fields));
      for (const auto& r : b.records) want.push_back(r);
      const std::string joined = zvtest::ReadFileBytes(Data("SC002.FDT"));
      const std::string header = zvtest::MeasHeaderBytes(b, enc);
      EXPECT_EQ(joined, header + Records(a, want)) << c.secondStart << " text " << (e == Encoding::Text);
      EXPECT_FALSE(std::filesystem::exists(Data("AC002.FDT")));
    }
  }
}

TEST_F(JoinTest, JoinedFileOpensInTheViewer) {
  Put(Desc("S0001.FDT", {0, 10, 20}));
  Put(Desc("S0002.FDT", {50, 60}));
  ASSERT_TRUE(Join());
  // The joined file may be read by whoever may read a new file here.
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("probe"), "x"));
  EXPECT_EQ(std::filesystem::status(Data("SC001.FDT")).permissions(),
            std::filesystem::status(Data("probe")).permissions());
  ASSERT_EQ(core::FuncMeasFileOpen(Data("SC001.FDT")), 0);
  ASSERT_TRUE(core::FileRecArr[1].InUse);
  EXPECT_EQ(core::FileRecArr[1].RecCount, 7);  // 0..20, fillers 30 and 40, 50, 60
  EXPECT_EQ(core::FileRecArr[1].FirstTime, kT0);
  EXPECT_EQ(core::FileRecArr[1].LastTime, kT0 + 60);
  core::subOplDelete();
}

TEST_F(JoinTest, TextFillersCarryEveryValueField) {
  enc = Encoding::TextDi;
  MeasDesc a = Desc("S0001.FDT", {0, 10}, 2);
  a.channels[1].decimals = 3;
  MeasDesc b = Desc("S0002.FDT", {30}, 2);
  b.channels[1].decimals = 3;
  Put(a);
  Put(b);
  ASSERT_TRUE(Join());
  const std::string joined = zvtest::ReadFileBytes(Data("SC001.FDT"));
  // Channel 1 a pair of 1 decimal, channel 2 one value of 3, DI 1 a pair, DI 2 one value.
  const std::string filler =
      "2004/01/01 00:00:20,    0.0,    0.0,  0.000,      0,      0,      0\r\n";
  EXPECT_NE(joined.find(filler), std::string::npos);
  EXPECT_EQ(filler.size(), static_cast<std::size_t>(zvtest::RecordBytes(a, enc)));
  EXPECT_EQ(exports::GetGapLineText(1, {1, 1, 0}, {1, 3, 0}, "2004/01/01 00:00:00").size(), 51u);
  EXPECT_EQ(exports::GetGapLineText(0, {1}, {1}, "2004/01/01 00:00:00"), "");
}

TEST_F(JoinTest, ContainedFileIsLeftOutWithItsEvents) {
  Put(Desc("S0001.FDT", {0, 10, 20, 30, 40, 50}));
  Put(Desc("S0002.FDT", {20, 30}), {{kT0 + 25, 'A', 1, 1, 1, 1, ""}});
  ASSERT_TRUE(Join());
  EXPECT_EQ(zvtest::ReadFileBytes(Data("SC001.FDT")), zvtest::ReadFileBytes(Data("S0001.FDT")));
  // Its events were the only ones: the event output is empty.
  ASSERT_TRUE(std::filesystem::exists(Data("AC001.FDT")));
  EXPECT_EQ(std::filesystem::file_size(Data("AC001.FDT")), 0u);
}

TEST_F(JoinTest, EventsAreCutAtTheNextFilesFirstEvent) {
  Put(Desc("S0001.FDT", {0, 10, 20}),
      {{kT0 + 5, 'A', 1, 1, 1, 1, ""}, {kT0 + 40, 'M', 0, 0, 0, 0, "LATE"}});
  Put(Desc("S0002.FDT", {30, 40}), {{kT0 + 35, 'A', 2, 1, 1, 0, ""}});
  ASSERT_TRUE(Join());
  const std::string ev = zvtest::ReadFileBytes(Data("AC001.FDT"));
  const std::string a1 = zvtest::ReadFileBytes(Data("A0001.FDT"));
  const std::string a2 = zvtest::ReadFileBytes(Data("A0002.FDT"));
  EXPECT_EQ(ev, a1.substr(0, 104 + 38) + a2.substr(104));
}

// An event file without events (a recording without alarms) has no first
// event: the earlier file keeps all of its events.
TEST_F(JoinTest, AnEventFileWithoutEventsCutsNothing) {
  struct Case {
    const char* what;
    Encoding enc;
    std::string second;  // the next file's event file
  };
  const std::string binHead = zvtest::EventFileBytes({}, true), textHead = zvtest::EventFileBytes({}, false);
  ASSERT_EQ(binHead.size(), 104u);
  ASSERT_EQ(textHead.size(), 102u);
  const std::vector<Case> cases = {
      {"binary header only", Encoding::Binary, binHead},
      {"binary header and part of a record", Encoding::Binary, binHead + std::string(20, '\0')},
      {"text header only", Encoding::TextDi, textHead},
      {"text header and a line end", Encoding::TextDi, textHead + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::ResetState();
    names.clear();
    paths.clear();
    for (const std::string& f : FolderFiles()) std::filesystem::remove(Data(f));
    enc = c.enc;
    const MeasDesc a = Desc("S0001.FDT", {0, 10, 20});
    Put(a, {{kT0 + 5, 'A', 1, 1, 1, 1, ""}, {kT0 + 15, 'M', 0, 0, 0, 0, "LATE"}, {kT0 + 40, 'A', 1, 1, 1, 0, ""}});
    Put(Desc("S0002.FDT", {30, 40}));
    ASSERT_TRUE(zvtest::WriteFileBytes(Data("A0002.FDT"), c.second));
    ASSERT_TRUE(Join());
    EXPECT_EQ(zvtest::ReadFileBytes(Data("AC001.FDT")), zvtest::ReadFileBytes(Data("A0001.FDT")));
    // The joined pair opens with all three events.
    ASSERT_EQ(core::FuncMeasFileOpen(Data("SC001.FDT")), 0);
    ASSERT_TRUE(core::FileRecArr[1].InUse);
    EXPECT_EQ(core::EventListRecArr[1].AlarmCount, 2);
    EXPECT_EQ(core::EventListRecArr[1].MessageCount, 1);
    core::subOplDelete();
  }
}

// Files of 1, 2, 3, 4 and 8 groups, binary and text: the header holds 4
// group blocks (8 with 8 groups), and the joined file opens with every
// record of its inputs and the events of both.
TEST_F(JoinTest, FilesOfEveryGroupCountJoinAndOpen) {
  for (Encoding e : {Encoding::Binary, Encoding::TextDi}) {
    for (int groups : {1, 2, 3, 4, 8}) {
      SCOPED_TRACE(std::to_string(groups) + (e == Encoding::Binary ? " groups, binary" : " groups, text"));
      core::ResetState();
      names.clear();
      paths.clear();
      for (const std::string& f : FolderFiles()) std::filesystem::remove(Data(f));
      enc = e;
      std::vector<MeasDesc> files = {Desc("S0001.FDT", {0, 10, 20, 30}, 1), Desc("S0002.FDT", {60, 70, 80}, 1)};
      for (MeasDesc& d : files) {
        d.groupCount = groups;
        // The count as the text header writes a number: to the right of its field.
        d.groupCountText = std::string(9, ' ') + std::to_string(groups);
        d.groups.clear();
        for (int g = 1; g <= groups; ++g) d.groups.push_back({"GROUP" + std::to_string(g), {g % 2 + 1, 129}});
      }
      Put(files[0], {{kT0 + 5, 'A', 1, 1, 1, 1, ""}});
      Put(files[1], {{kT0 + 65, 'M', 0, 0, 0, 0, "SECOND"}});
      ASSERT_TRUE(Join());
      EXPECT_EQ(CouplingList[0].GroupCount, groups);
      const std::size_t fields = static_cast<std::size_t>(zvtest::ValueFieldCount(files[0], enc));
      std::vector<zvtest::RecordDesc> want = files[0].records;
      want.push_back(Gap(40, fields));
      want.push_back(Gap(50, fields));
      for (const auto& r : files[1].records) want.push_back(r);
      EXPECT_TRUE(zvtest::ReadFileBytes(Data("SC001.FDT")) ==
                  zvtest::MeasHeaderBytes(files[0], enc) + Records(files[0], want));

      ASSERT_EQ(core::FuncMeasFileOpen(Data("SC001.FDT")), 0);
      const core::FileRec& f = core::FileRecArr[1];
      ASSERT_TRUE(f.InUse);
      EXPECT_EQ(f.GroupCount, groups);
      EXPECT_EQ(f.Groups[groups].GroupName.substr(0, 6), "GROUP" + std::to_string(groups));
      EXPECT_EQ(f.RecCount, 9);
      EXPECT_EQ(f.FirstTime, kT0);
      EXPECT_EQ(f.LastTime, kT0 + 80);
      EXPECT_EQ(core::EventListRecArr[1].AlarmCount, 1);
      EXPECT_EQ(core::EventListRecArr[1].MessageCount, 1);
      core::subOplDelete();
    }
  }
}

// An output that exists under a name of another case is the same file to
// the user: the question is asked, and Yes leaves one file, the new one.
TEST_F(JoinTest, OverwriteQuestionIgnoresLetterCase) {
  Put(Desc("S0001.FDT", {0}), {{kT0, 'A', 1, 1, 1, 1, ""}});
  Put(Desc("S0002.FDT", {10}));
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("sc001.fdt"), "an older join"));
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("Ac001.Fdt"), "its events"));
  std::vector<QString> asked;
  platform::MsgResult answer = platform::vbNo;
  platform::SetMsgBoxHandler([&](const QString& t, int, const QString&) {
    asked.push_back(t);
    return answer;
  });
  EXPECT_EQ(Gather(), core::UiText(19806));
  EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("SC001.FDTに上書きしますか?")});
  EXPECT_EQ(zvtest::ReadFileBytes(Data("sc001.fdt")), "an older join");

  asked.clear();
  answer = platform::vbYes;
  ASSERT_TRUE(Join());
  EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("SC001.FDTに上書きしますか?"),
                                         QStringLiteral("AC001.FDTに上書きしますか?")}));
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"A0001.FDT", "AC001.FDT", "S0001.FDT", "S0002.FDT", "SC001.FDT"}));
  EXPECT_EQ(zvtest::ReadFileBytes(Data("AC001.FDT")), zvtest::ReadFileBytes(Data("A0001.FDT")));
  platform::SetMsgBoxHandler({});
}

TEST_F(JoinTest, OutputNamesComeFromTheFirstListedFile) {
  const MeasDesc d = Desc("s12345.fdt", {0});  // the name less its first two and last four characters
  Put(d);
  Put(Desc("S9.FDT", {10}));
  ASSERT_TRUE(Join());
  EXPECT_TRUE(std::filesystem::exists(Data("SC2345.FDT")));
  // Nothing else: no temporary file is left.
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"S9.FDT", "SC2345.FDT", "s12345.fdt"}));
}

TEST_F(JoinTest, PartialTrailingRecordIsNeverCopied) {
  const std::string p1 = Put(Desc("S0001.FDT", {0, 10}));
  Put(Desc("S0002.FDT", {20, 30}));
  const std::string whole = zvtest::ReadFileBytes(p1);
  ASSERT_TRUE(zvtest::WriteFileBytes(p1, whole + whole.substr(whole.size() - 10, 7)));  // 7 bytes of a record
  ASSERT_TRUE(Join());
  EXPECT_EQ(CouplingList[0].RecCount, 2);
  const std::string joined = zvtest::ReadFileBytes(Data("SC001.FDT"));
  EXPECT_EQ(joined.size(), whole.size() + 2 * static_cast<std::size_t>(CouplingList[0].RecSize));
}

TEST_F(JoinTest, VanishedFileStopsTheJoinAndIsNamed) {
  Put(Desc("S0001.FDT", {0}));
  const std::string gone = Put(Desc("S0002.FDT", {10}));
  std::filesystem::remove(gone);
  QString problem;
  EXPECT_FALSE(exports::subGetCouplingFileInfo(paths, names, problem));
  EXPECT_TRUE(problem.contains(QString::fromStdString(gone)));
  EXPECT_TRUE(CouplingList.empty());
}

// A record time with a third digit in a part is damaged, not another date:
// a file whose last time is such is refused and named, and a record line
// with one inside a file stops the join instead of cutting the file there.
TEST_F(JoinTest, DamagedRecordTimesStopTheJoin) {
  enc = Encoding::Text;
  const MeasDesc first = Desc("S0001.FDT", {0, 10, 20});
  const std::string p1 = Put(first);
  const std::string p2 = Put(Desc("S0002.FDT", {30, 40}));
  const std::size_t size = static_cast<std::size_t>(zvtest::RecordBytes(first, enc));
  const std::string b1 = zvtest::ReadFileBytes(p1), b2 = zvtest::ReadFileBytes(p2);

  // 2004/01/01 00:00:40, a blank and a zero swapped.
  std::string last = b2;
  ASSERT_EQ(last.substr(last.size() - size, 19), "2004/01/01 00:00:40");
  ASSERT_TRUE(zvtest::WriteFileBytes(p2, last.replace(last.size() - size, 19, "2004/01/010 0:00:40")));
  QString problem;
  EXPECT_FALSE(exports::subGetCouplingFileInfo(paths, names, problem));
  EXPECT_TRUE(problem.contains(QString::fromStdString(p2))) << problem.toStdString();

  // 2004/01/01 00:00:10 in the middle of the first file, a zero moved from
  // the month's front to its end.
  ASSERT_TRUE(zvtest::WriteFileBytes(p2, b2));
  std::string middle = b1;
  const std::size_t at = static_cast<std::size_t>(zvtest::DataStartBytes(first, enc)) + size;
  ASSERT_EQ(middle.substr(at, 19), "2004/01/01 00:00:10");
  ASSERT_TRUE(zvtest::WriteFileBytes(p1, middle.replace(at, 19, "2004/010/1 00:00:10")));
  EXPECT_TRUE(Gather().isEmpty());
  EXPECT_FALSE(exports::subJoinFiles());
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"S0001.FDT", "S0002.FDT"}));
}

TEST_F(JoinTest, FailedJoinKeepsTheOldOutputAndLeavesNoTemporaryFile) {
  Put(Desc("S0001.FDT", {0, 10}));
  const std::string second = Put(Desc("S0002.FDT", {20}));
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("SC001.FDT"), "an older join"));
  platform::SetMsgBoxHandler([](const QString&, int, const QString&) { return platform::vbYes; });
  EXPECT_TRUE(Gather().isEmpty());
  std::filesystem::remove(second);  // gone between the checks and the join
  EXPECT_FALSE(exports::subJoinFiles());
  EXPECT_EQ(zvtest::ReadFileBytes(Data("SC001.FDT")), "an older join");
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"S0001.FDT", "SC001.FDT"}));
}

TEST_F(JoinTest, ChecksAndTheirMessages) {
  const QString sep = QStringLiteral("\r\n\r\n");
  auto text = [&](std::initializer_list<int> ids) {
    QString t;
    for (int id : ids) t += core::UiText(id) + sep;
    return t;
  };
  struct Case {
    const char* what;
    std::function<void(MeasDesc&)> change;
    Encoding secondEnc;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"alike", [](MeasDesc&) {}, Encoding::Binary, QString()},
      {"period", [](MeasDesc& d) { d.sampleCode = 5; }, Encoding::Binary, text({19801})},
      {"period and one DI more",
       [](MeasDesc& d) {
         d.sampleCode = 5;
         d.dis.push_back(zvtest::DiDesc{});
         d.channels[0].no = 9;
       },
       Encoding::Binary, text({19801, 19804})},
      {"channel number", [](MeasDesc& d) { d.channels[1].no = 7; }, Encoding::Binary, text({19802})},
      {"record kind", [](MeasDesc& d) { d.channels[1].recKind = 0; }, Encoding::Binary, text({19803})},
      {"groups", [](MeasDesc& d) { d.groupCount = 8; }, Encoding::Binary, text({19813})},
      {"binary beside text", [](MeasDesc&) {}, Encoding::Text, text({19800})},
  };
  for (const Case& c : cases) {
    names.clear();
    paths.clear();
    for (const std::string& f : FolderFiles()) std::filesystem::remove(Data(f));
    enc = Encoding::Binary;
    Put(Desc("S0001.FDT", {0}));
    MeasDesc b = Desc("S0002.FDT", {10});
    c.change(b);
    enc = c.secondEnc;
    b.records[0].values.resize(static_cast<std::size_t>(zvtest::ValueFieldCount(b, enc)));
    Put(b);
    const QString got = Gather();
    EXPECT_EQ(got, c.expected) << c.what << ": " << QString(got).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toStdString();
  }
}

TEST_F(JoinTest, EventFileOfTheOtherKindAndTheOverwriteQuestions) {
  Put(Desc("S0001.FDT", {0}));
  Put(Desc("S0002.FDT", {10}));
  // A text event file beside binary measurement files.
  ASSERT_TRUE(zvtest::WriteEventFile(Data("A0002.FDT"), {{kT0 + 10, 'A', 1, 1, 1, 1, ""}}, false));
  EXPECT_EQ(Gather(), core::UiText(19805) + "\r\n\r\n");
  // One shorter than 103 bytes never counts.
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("A0002.FDT"), "short"));
  EXPECT_EQ(Gather(), QString());

  ASSERT_TRUE(zvtest::WriteFileBytes(Data("SC001.FDT"), "x"));
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("AC001.FDT"), "x"));
  std::vector<QString> asked;
  std::vector<platform::MsgResult> answers = {platform::vbNo};
  platform::SetMsgBoxHandler([&](const QString& t, int, const QString&) {
    asked.push_back(t);
    const auto a = answers.front();
    if (answers.size() > 1) answers.erase(answers.begin());
    return a;
  });
  EXPECT_EQ(Gather(), core::UiText(19806));
  EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("SC001.FDTに上書きしますか?")});
  asked.clear();
  answers = {platform::vbYes, platform::vbNo};
  EXPECT_EQ(Gather(), core::UiText(19806));
  EXPECT_EQ(asked.size(), 2u);
  platform::SetMsgBoxHandler({});
}

TEST_F(JoinTest, SizesAndPeriods) {
  EXPECT_EQ(exports::GetSamplingSeconds(21), 0);
  EXPECT_EQ(exports::GetSamplingSeconds(20), 86400);
  EXPECT_EQ(exports::GetSpaces(102), std::string(102, ' '));
  EXPECT_EQ(exports::GetFdtRecordSize(0, {0, 1, 1}, 1), 4 + 4 + 2 + 2);
  EXPECT_EQ(exports::GetFdtRecordSize(1, {0, 1, 1}, 1), 20 + 16 + 8 + 8 + 1);
  // A pair channel, a single-value one and a digital input: time, 4 + 2 + 2 zero bytes.
  exports::subMakeGapRecord({0, 1, 1}, 0x01020304, 1);
  EXPECT_EQ(exports::GapRecord, (std::vector<unsigned char>{4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(exports::GetFdtHeaderSize(2, 1, 0, 4), 108 + 112 + 24 + 104 + 2);
  // Four group blocks for fewer groups, eight for eight.
  for (int g : {1, 2, 3}) {
    EXPECT_EQ(exports::GetFdtHeaderSize(2, 1, 0, g), exports::GetFdtHeaderSize(2, 1, 0, 4)) << g;
    EXPECT_EQ(exports::GetFdtHeaderSize(2, 1, 1, g), 136 + 270 + 44 + 4 * 51) << g;
  }
  EXPECT_EQ(exports::GetFdtHeaderSize(2, 1, 0, 8), 108 + 112 + 24 + 8 * 26 + 2);
  EXPECT_TRUE(exports::IsDataLine("2004/01/01 00:00:00,    1.0"));
  EXPECT_FALSE(exports::IsDataLine("S0001.FDT                       "));
  EXPECT_FALSE(exports::IsDataLine(""));
}

}  // namespace
