// The file registry driven through its windows' handlers, offscreen.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "shell/frmfileadd.h"
#include "shell/frmfilemanager.h"
#include "shell/frmgroupmanager.h"
#include "shell/registry.h"
#include "support/testenv.h"

namespace {

using namespace shell;
using platform::FlexGrid;

// The registry file ends every line it writes with CR LF.
const std::string kCrlf = "\r\n";

// "F" line as the file holds it: name padded to 64 characters.
std::string FLine(const std::string& name, const std::string& address) {
  // Padding is counted in characters from platform::CharCount, not in bytes. A 64-character name
  // therefore gets no padding, its comma sits at character 66 and the address starts at 67.
  std::string field = name;
  field.append(64 - platform::CharCount(name), ' ');
  return "F," + field + "," + address + kCrlf;
}

class RegistryTest : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // Every message box is recorded in `shown` and answered with `answer`, so a test can choose OK
    // or Cancel before the click that asks.
    platform::SetMsgBoxHandler([this](const QString& text, int buttons, const QString&) {
      shown.push_back(text);
      return answer;
    });
    // Modal dialogs are dispatched by their dynamic type to the matching callback. A dialog whose
    // callback is unset returns at once without being accepted.
    platform::SetModalHandler([this](QDialog& d) {
      if (auto* p = dynamic_cast<frmFileAdd*>(&d)) {
        if (onAdd) onAdd(*p);
      } else if (auto* p = dynamic_cast<frmFileManager*>(&d)) {
        if (onFiles) onFiles(*p);
      } else if (auto* p = dynamic_cast<frmGroupManager*>(&d)) {
        if (onGroups) onGroups(*p);
      }
    });
    // The loader is replaced by a recorder that returns 0, so tests can see which paths would have
    // been opened and in what order.
    SetMeasFileOpener([this](const std::string& path) {
      opened.push_back(path);
      return 0;
    });
    SetBrowseHandler({});
  }
  // The hooks capture `this`, so they are reset before the fixture is destroyed. Otherwise a later
  // test could call into a destroyed fixture.
  void TearDown() override {
    platform::SetMsgBoxHandler({});
    platform::SetModalHandler({});
    SetMeasFileOpener({});
    SetBrowseHandler({});
    StateTest::TearDown();
  }

  std::string Registry() const { return zvtest::ReadFileBytes(ViewerFilePath()); }
  void WriteRegistry(const std::string& bytes) { ASSERT_TRUE(zvtest::WriteFileBytes(ViewerFilePath(), bytes)); }

  // Groups "A".."": group g holds counts[g-1] files named "g-i" at "/d/Sgi.FDT".
  void WriteGroups(const std::vector<int>& counts) {
    // Example: {3, 2} writes Group1 with files 1-0, 1-1 and 1-2, then Group2 with 2-0 and 2-1,
    // each at /d/S<name>.FDT.
    std::string s = "V,100" + kCrlf;
    for (std::size_t g = 0; g < counts.size(); ++g) {
      s += "G,Group" + std::to_string(g + 1) + kCrlf;
      for (int i = 0; i < counts[g]; ++i) {
        std::string n = std::to_string(g + 1) + "-" + std::to_string(i);
        s += FLine(n, "/d/S" + n + ".FDT");
      }
    }
    WriteRegistry(s);
  }

  static std::vector<std::string> Column(const FlexGrid& grid, int col, int from = 0) {
    std::vector<std::string> out;
    // Pass from = 1 for the group grid and the file manager's grid, whose row 0 is a header. The
    // registration grid MSFlexGrid3 has no header, so it starts at 0.
    for (int r = from; r < grid.Rows(); ++r) out.push_back(grid.TextMatrix(r, col).toStdString());
    return out;
  }

  // Accepts the registration dialog with the given texts.
  static void Enter(frmFileAdd& d, const QString& name, const QString& address = QString()) {
    // Both fields are set before Command1_Click accepts them, so the checks see the pair exactly
    // as given.
    d.Text1->setText(name);
    d.Text2->setText(address);
    d.Command1_Click();
  }

  // Message texts in the order they were shown.
  std::vector<QString> shown;
  platform::MsgResult answer = platform::vbOK;
  // Paths passed to the loader hook.
  std::vector<std::string> opened;
  std::function<void(frmGroupManager&)> onGroups;
  std::function<void(frmFileManager&)> onFiles;
  std::function<void(frmFileAdd&)> onAdd;
};

// ---- The file ----------------------------------------------------------------

TEST_F(RegistryTest, MissingFileIsCreatedAndClosingWritesTheVersionLine) {
  // Constructing the group manager creates the missing file empty. Closing it with reject() writes
  // it back, which adds the version line "V,100".
  ASSERT_FALSE(std::filesystem::exists(ViewerFilePath()));
  frmGroupManager gm;
  EXPECT_TRUE(std::filesystem::exists(ViewerFilePath()));
  EXPECT_EQ(Registry(), "");
  EXPECT_EQ(gm.MSFlexGrid1->Rows(), 1);
  EXPECT_EQ(gm.MSFlexGrid1->TextMatrix(0, 0), core::UiText(41012));
  EXPECT_EQ(gm.MSFlexGrid3->Rows(), 0);
  EXPECT_TRUE(shown.empty());
  gm.reject();
  EXPECT_EQ(Registry(), "V,100\r\n");
}

TEST_F(RegistryTest, NamesAndAddressesComeBackAfterClosingAndReopening) {
  // The stored group name and file fields carry leading and trailing spaces, and commas inside
  // them. The reader trims the spaces but keeps the inner commas, so "/data/x,y/S1.FDT" survives
  // as one address.
  const std::string name64(64, 'n');
  WriteRegistry("V,100\r\nG,  a, b ,c  \r\n" + FLine(name64, "  /data/x,y/S1.FDT  ") +
                FLine("  short  ", "/S2.FDT"));
  {
    frmGroupManager gm;
    EXPECT_EQ(Column(*gm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"a, b ,c"}));
    // Keys are the group number in three digits followed by the file's index in that group, also
    // in three digits: 001000 and 001001.
    EXPECT_EQ(Column(*gm.MSFlexGrid3, 0), (std::vector<std::string>{"001000", "001001"}));
    EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{name64, "short"}));
    EXPECT_EQ(Column(*gm.MSFlexGrid3, 2), (std::vector<std::string>{"/data/x,y/S1.FDT", "/S2.FDT"}));
    gm.reject();
  }
  // The rewritten file holds the trimmed texts. Reading and writing it again gives identical
  // bytes.
  EXPECT_EQ(Registry(), "V,100\r\nG,a, b ,c\r\n" + FLine(name64, "/data/x,y/S1.FDT") + FLine("short", "/S2.FDT"));
  // A second round changes nothing.
  std::string once = Registry();
  { frmGroupManager gm; gm.reject(); }
  EXPECT_EQ(Registry(), once);
}

// 32 × "測定" is 64 characters and two bytes each in CP932, so the F line is 2 + 128 + 1 + 12 + 2 =
// 145 bytes. Counted in characters, the comma is still at 66 and the address at 67.
TEST_F(RegistryTest, JapaneseNameOf64CharactersKeepsTheAddressAtCharacter68) {
  QString name;
  for (int i = 0; i < 32; ++i) name += QString::fromUtf8("測定");
  ASSERT_EQ(name.size(), 64);
  const QString group = QString::fromUtf8("第一工場、ライン１");
  std::string bytes = FormatViewerFile({group}, {{"001000", name, "/d/S0001.FDT"}});
  std::string fline = bytes.substr(bytes.find("F,"));
  EXPECT_EQ(fline.size(), 2 + 128 + 1 + 12 + 2u);  // 64 double-byte characters
  QString decoded = platform::FromCp932(fline.substr(0, fline.size() - 2));
  EXPECT_EQ(decoded.mid(66, 1), ",");
  EXPECT_EQ(decoded.mid(67), "/d/S0001.FDT");

  WriteRegistry(bytes);
  {
    frmGroupManager gm;
    EXPECT_EQ(gm.MSFlexGrid1->TextMatrix(1, 1), group);
    EXPECT_EQ(gm.MSFlexGrid3->TextMatrix(0, 1), name);
    EXPECT_EQ(gm.MSFlexGrid3->TextMatrix(0, 2), "/d/S0001.FDT");
    gm.reject();
  }
  EXPECT_EQ(Registry(), bytes);

  // A longer name is cut at 64 characters, never inside a character.
  std::string cut = FormatViewerFile({group}, {{"001000", name + QString::fromUtf8("値"), "/a"}});
  EXPECT_EQ(cut, bytes.substr(0, bytes.find("F,")) + "F," + platform::ToCp932(name) + ",/a\r\n");
}

// Blank lines, lowercase "g"/"f" lines and the lone "X" are skipped. The final "G,Three" has no
// line end but is still read, and file numbering restarts in each group: c becomes 002000.
TEST_F(RegistryTest, ReaderSkipsOtherLinesAndNumbersFilesFromTheirGroup) {
  WriteRegistry("V,100\r\n\r\ng,lower\r\nG,One\r\n" + FLine("a", "/a") + "f,lower\r\nX\r\n" + FLine("b", "/b") +
                "G,Two\r\n" + FLine("c", "/c") + "G,Three");
  ViewerFileContents c = ParseViewerFile(Registry());
  EXPECT_TRUE(c.complete);
  ASSERT_EQ(c.groups.size(), 3u);
  EXPECT_EQ(c.groups[2], "Three");
  ASSERT_EQ(c.files.size(), 3u);
  EXPECT_EQ(c.files[0].key, "001000");
  EXPECT_EQ(c.files[1].key, "001001");
  EXPECT_EQ(c.files[2].key, "002000");
  EXPECT_EQ(c.files[2].address, "/c");
  // Lines ended by a lone LF read the same.
  std::string lf = Registry();
  std::erase(lf, '\r');
  ViewerFileContents c2 = ParseViewerFile(lf);
  EXPECT_EQ(c2.files.size(), 3u);
  EXPECT_EQ(c2.groups.size(), 3u);
}

// A file cut inside a double-byte character, a file line before any group and
// an unreadable file: what was read is shown, the file is left as it was.
TEST_F(RegistryTest, PartialOrFailedReadNeverRewritesTheFile) {
  // Three bytes of two double-byte characters end halfway through the second, so the read stops
  // inside a character.
  std::string kanji = platform::ToCp932(QString::fromUtf8("測定"));
  const std::string good = "V,100\r\nG,One\r\n" + FLine("a", "/a") + "G,Two\r\n";
  const std::vector<std::string> damaged = {
      good + "F," + kanji.substr(0, 3),                   // truncated mid-character
      "V,100\r\n" + FLine("orphan", "/o") + good,          // file before any group
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    WriteRegistry(bytes);
    shown.clear();
    {
      frmGroupManager gm;
      // A partial read shows UI text 11107 once and keeps the groups read so far. Adding is
      // disabled, deleting does nothing, and closing leaves the bytes untouched.
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], core::UiText(11107));
      EXPECT_FALSE(gm.ReadComplete());
      EXPECT_EQ(gm.GroupCount(), 2);
      EXPECT_EQ(gm.MSFlexGrid3->TextMatrix(0, 2), "/a");
      EXPECT_FALSE(gm.Command3->isEnabled());
      gm.Command5_Click();  // nothing is deleted
      EXPECT_EQ(gm.GroupCount(), 2);
      gm.reject();
    }
    EXPECT_EQ(Registry(), bytes);
  }

  // A directory in place of the file makes the read fail. The message appears once, on opening
  // only, and the directory is left as it was.
  std::filesystem::remove(ViewerFilePath());
  std::filesystem::create_directory(ViewerFilePath());
  shown.clear();
  {
    frmGroupManager gm;
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(gm.GroupCount(), 0);
    gm.reject();
  }
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(ViewerFilePath()));
}

// The open manager's file is replaced by a directory, so the write on reject() fails. The test
// expects message 11107, the directory unchanged and no temporary file left in dir().
TEST_F(RegistryTest, FailedWriteKeepsTheOldFileAndSaysSo) {
  WriteGroups({1});
  frmGroupManager gm;
  // The file's place is taken before the window closes.
  std::filesystem::remove(ViewerFilePath());
  std::filesystem::create_directory(ViewerFilePath());
  gm.reject();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], core::UiText(11107));
  EXPECT_TRUE(std::filesystem::is_directory(ViewerFilePath()));
  std::filesystem::remove(ViewerFilePath());
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir())) left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();  // no temporary file left behind
}

// ---- Group manager -------------------------------------------------------------

TEST_F(RegistryTest, MovingGroupTwoUpSwapsNamesAndRenumbersKeys) {
  // Moving group 2 up swaps the names. File keys are then renumbered from the new group order, so
  // 2-0 becomes 001000 and 1-0 becomes 002000.
  WriteGroups({3, 2});
  {
    frmGroupManager gm;
    gm.MSFlexGrid1->SelectRow(2);
    gm.Command1_Click();
    EXPECT_EQ(gm.MSFlexGrid1->Row(), 1);
    EXPECT_EQ(Column(*gm.MSFlexGrid1, 0, 1), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column(*gm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"Group2", "Group1"}));
    EXPECT_EQ(Column(*gm.MSFlexGrid3, 0),
              (std::vector<std::string>{"001000", "001001", "002000", "002001", "002002"}));
    EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{"2-0", "2-1", "1-0", "1-1", "1-2"}));
    gm.reject();
  }
  EXPECT_EQ(Registry(), "V,100\r\nG,Group2\r\n" + FLine("2-0", "/d/S2-0.FDT") + FLine("2-1", "/d/S2-1.FDT") +
                            "G,Group1\r\n" + FLine("1-0", "/d/S1-0.FDT") + FLine("1-1", "/d/S1-1.FDT") +
                            FLine("1-2", "/d/S1-2.FDT"));
}

// Up on the first row and down on the last change nothing. Moving row 2 down leaves the selection
// on row 3, with the group's files.
TEST_F(RegistryTest, MovingDownAndMovingPastTheEnds) {
  WriteGroups({1, 2, 1});
  frmGroupManager gm;
  gm.MSFlexGrid1->SelectRow(1);
  gm.Command1_Click();  // first up: nothing
  gm.MSFlexGrid1->SelectRow(3);
  gm.Command2_Click();  // last down: nothing
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{"1-0", "2-0", "2-1", "3-0"}));
  gm.MSFlexGrid1->SelectRow(2);
  gm.Command2_Click();
  EXPECT_EQ(gm.MSFlexGrid1->Row(), 3);
  EXPECT_EQ(Column(*gm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"Group1", "Group3", "Group2"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 0), (std::vector<std::string>{"001000", "002000", "003000", "003001"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{"1-0", "3-0", "2-0", "2-1"}));
}

TEST_F(RegistryTest, DeletingGroupTwoOfThreeRenumbersGroupThree) {
  WriteGroups({1, 2, 2});
  frmGroupManager gm;
  gm.MSFlexGrid1->SelectRow(2);
  // With Cancel, the question is shown but nothing is deleted. The question text is two UI texts,
  // each followed by two CR LF.
  answer = platform::vbCancel;
  gm.Command5_Click();
  EXPECT_EQ(gm.GroupCount(), 3);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], core::UiText(41051) + "\r\n\r\n" + core::UiText(41052) + "\r\n\r\n");

  answer = platform::vbOK;
  // After deleting group 2, Group3 becomes number 2 and its keys start at 002000.
  gm.Command5_Click();
  EXPECT_EQ(Column(*gm.MSFlexGrid1, 0, 1), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"Group1", "Group3"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 0), (std::vector<std::string>{"001000", "002000", "002001"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{"1-0", "3-0", "3-1"}));
}

// Deleting the only group empties both grids, leaving the header row of the group grid. The second
// click asks nothing, so `shown` still holds one message.
TEST_F(RegistryTest, DeletingTheOnlyGroupLeavesBothTablesEmpty) {
  WriteGroups({2});
  frmGroupManager gm;
  gm.Command5_Click();
  EXPECT_EQ(gm.MSFlexGrid1->Rows(), 1);
  EXPECT_EQ(gm.MSFlexGrid3->Rows(), 0);
  gm.Command5_Click();  // no group: no question
  EXPECT_EQ(shown.size(), 1u);
  gm.reject();
  EXPECT_EQ(Registry(), "V,100\r\n");
}

// 29 groups plus one added make 30. Mode 1 opens with an empty name and no address field, and the
// name is kept with its surrounding spaces.
TEST_F(RegistryTest, NewAndChangedGroupsAndTheLimitOf30) {
  WriteGroups(std::vector<int>(29, 0));
  frmGroupManager gm;
  onAdd = [](frmFileAdd& d) {
    EXPECT_EQ(FileAddMode, 1);
    EXPECT_EQ(d.windowTitle(), core::UiText(41007));
    EXPECT_FALSE(d.Text2->isVisibleTo(&d));
    EXPECT_TRUE(d.Text1->text().isEmpty());
    Enter(d, QString::fromUtf8(" 新しい グループ "));
    EXPECT_FALSE(d.isVisible());
  };
  gm.Command3_Click();
  EXPECT_EQ(gm.GroupCount(), 30);
  EXPECT_EQ(gm.MSFlexGrid1->Row(), 30);
  EXPECT_EQ(gm.MSFlexGrid1->TextMatrix(30, 0), "30");
  EXPECT_EQ(gm.MSFlexGrid1->TextMatrix(30, 1), QString::fromUtf8(" 新しい グループ "));

  bool shownAdd = false;
  onAdd = [&](frmFileAdd&) { shownAdd = true; };
  // At 30 groups the add command shows message 41050 and never opens the dialog.
  gm.Command3_Click();
  EXPECT_FALSE(shownAdd);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], core::UiText(41050));

  gm.MSFlexGrid1->SelectRow(2);
  // Mode 2 opens with the selected group's current name filled in.
  onAdd = [](frmFileAdd& d) {
    EXPECT_EQ(FileAddMode, 2);
    EXPECT_EQ(d.Text1->text(), "Group2");
    Enter(d, "Renamed");
  };
  gm.Command4_Click();
  EXPECT_EQ(gm.MSFlexGrid1->TextMatrix(2, 1), "Renamed");
  // Cancel changes nothing.
  onAdd = [](frmFileAdd& d) {
    d.Text1->setText("Other");
    d.Command2_Click();
  };
  gm.Command4_Click();
  EXPECT_EQ(gm.MSFlexGrid1->TextMatrix(2, 1), "Renamed");
}

// A TAB that reached the file some other way stays inside its cell: rows are
// filled cell by cell, and closing writes the file back unchanged.
TEST_F(RegistryTest, ATabInAStoredTextStaysInItsCell) {
  // The TAB passes through grid and file unchanged. Closing writes bytes identical to `before`.
  const std::string before = "V,100\r\nG,a\tb\r\n" + FLine("n\tm", "/d/S1.FDT");
  WriteRegistry(before);
  {
    frmGroupManager gm;
    EXPECT_EQ(Column(*gm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"a\tb"}));
    EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{"n\tm"}));
    EXPECT_EQ(Column(*gm.MSFlexGrid3, 2), (std::vector<std::string>{"/d/S1.FDT"}));
    gm.MSFlexGrid1->SelectRow(1);
    frmFileManager fm(gm);
    EXPECT_EQ(Column(*fm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"n\tm"}));
    gm.reject();
  }
  EXPECT_EQ(Registry(), before);
}

// ---- Registration dialog: the checks ------------------------------------------

TEST_F(RegistryTest, EntryLengthLimitsAndEmptyFields) {
  WriteGroups({0});
  frmGroupManager gm;
  const QString j64 = QString(64, QChar(0x6E2C));  // 64 x "測"
  // Name limit: 64 characters, whether single or double byte. Address limit: 127 characters, so
  // "/" plus 126 is accepted and "/" plus 127 is refused. A rejected entry leaves both grids as
  // they were.
  struct Case { int mode; QString name, address; int message; };  // message 0: accepted
  const std::vector<Case> cases = {
      {1, "", "", 41056},
      {1, QString(65, 'g'), "", 41059},
      {1, QString(64, 'g'), "", 0},
      {3, "", "/a", 41057},
      {3, j64 + "x", "/a", 41059},
      {3, "n", "", 41058},
      {3, "n", "/" + QString(127, 'a'), 41060},
      {3, j64, "/" + QString(126, 'a'), 0},
      // Texts the file cannot keep: control characters, and characters CP932
      // cannot hold; each field gives its own message.
      {1, "a\tb", "", 41056},
      {1, "a\r\nG,b", "", 41056},
      {1, QStringLiteral("donn\u00e9es"), "", 41056},
      {3, "n\tm", "/a", 41057},
      {3, QStringLiteral("\u20ac"), "/a", 41057},
      {3, "n", "/a\tb", 41058},
      {3, "n", "/a\nF,x,/b", 41058},
      {3, "n", QStringLiteral("/donn\u00e9es/S1.FDT"), 41058},
      {3, QStringLiteral("測定\uff5e"), QStringLiteral("/データ/S1.FDT"), 0},
  };
  for (const Case& c : cases) {
    // The trace value packs mode, name length and message. For example mode 3, name "n", message
    // 41058 gives 3000 + 10 + 41058 = 44068.
    SCOPED_TRACE(c.mode * 1000 + c.name.size() * 10 + c.message);
    shown.clear();
    FileAddMode = static_cast<std::uint8_t>(c.mode);
    frmFileManager* fm = nullptr;
    std::unique_ptr<frmFileManager> owner;
    // Modes 3 and 4 belong to a file manager, which is built on group 1. The dialog is parented to
    // it, or to the group manager when there is none.
    if (c.mode == 3) {
      gm.MSFlexGrid1->SelectRow(1);
      owner = std::make_unique<frmFileManager>(gm);
      fm = owner.get();
    }
    int groups = gm.GroupCount(), regs = gm.MSFlexGrid3->Rows();
    frmFileAdd d(gm, fm, fm ? static_cast<QWidget*>(fm) : &gm);
    d.show();
    Enter(d, c.name, c.address);
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], core::UiText(c.message));
      EXPECT_TRUE(d.isVisible());  // left open for correction
      EXPECT_EQ(gm.GroupCount(), groups);
      EXPECT_EQ(gm.MSFlexGrid3->Rows(), regs);
    } else {
      EXPECT_TRUE(shown.empty());
      EXPECT_FALSE(d.isVisible());
      if (c.mode == 1) EXPECT_EQ(gm.MSFlexGrid1->TextMatrix(gm.GroupCount(), 1), c.name);
      if (c.mode == 3) EXPECT_EQ(gm.MSFlexGrid3->TextMatrix(regs, 2), c.address);
    }
  }
}

// ---- File manager --------------------------------------------------------------

TEST_F(RegistryTest, RegisteringFilesGivesConsecutiveKeys) {
  // Group 2 starts empty. Its new files get 002000 and 002001 and are placed between the files of
  // groups 1 and 3 in the registration grid.
  WriteGroups({1, 0, 1});
  frmGroupManager gm;
  gm.MSFlexGrid1->SelectRow(2);
  frmFileManager fm(gm);
  EXPECT_EQ(fm.windowTitle(), core::UiText(41014));
  EXPECT_EQ(fm.Label2->text(), core::UiText(41013) + ":Group2");
  EXPECT_EQ(fm.FileCount(), 0);
  onAdd = [](frmFileAdd& d) {
    EXPECT_EQ(FileAddMode, 3);
    EXPECT_TRUE(d.Text2->isVisibleTo(&d));
    Enter(d, "first", "/x/S1.FDT");
  };
  fm.Command3_Click();
  onAdd = [](frmFileAdd& d) { Enter(d, "second", "/x/S2.FDT"); };
  fm.Command3_Click();
  EXPECT_EQ(Column(*fm.MSFlexGrid1, 0, 1), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(*fm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(fm.MSFlexGrid1->Row(), 2);
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 0), (std::vector<std::string>{"001000", "002000", "002001", "003000"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 2), (std::vector<std::string>{"/d/S1-0.FDT", "/x/S1.FDT", "/x/S2.FDT", "/d/S3-0.FDT"}));

  // Changing the selected one.
  fm.MSFlexGrid1->SelectRow(1);
  // Mode 4 opens with the selected file's name and address filled in. Accepting updates both the
  // file manager's row and the matching registration row.
  onAdd = [](frmFileAdd& d) {
    EXPECT_EQ(FileAddMode, 4);
    EXPECT_EQ(d.Text1->text(), "first");
    EXPECT_EQ(d.Text2->text(), "/x/S1.FDT");
    Enter(d, "changed", "/y/S9.FDT");
  };
  fm.Command4_Click();
  EXPECT_EQ(fm.MSFlexGrid1->TextMatrix(1, 1), "changed");
  EXPECT_EQ(gm.MSFlexGrid3->TextMatrix(1, 1), "changed");
  EXPECT_EQ(gm.MSFlexGrid3->TextMatrix(1, 2), "/y/S9.FDT");
}

TEST_F(RegistryTest, DeletingAndMovingFilesRenumbersTheirKeys) {
  WriteGroups({1, 4, 1});
  frmGroupManager gm;
  gm.MSFlexGrid1->SelectRow(2);
  frmFileManager fm(gm);
  ASSERT_EQ(fm.FileCount(), 4);

  fm.MSFlexGrid1->SelectRow(1);
  fm.Command1_Click();  // first up: nothing
  fm.MSFlexGrid1->SelectRow(4);
  fm.Command2_Click();  // last down: nothing
  EXPECT_EQ(Column(*fm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"2-0", "2-1", "2-2", "2-3"}));

  fm.MSFlexGrid1->SelectRow(2);
  // Deleting row 2 asks the question built from 41054 and 41055. The remaining files of the group
  // are renumbered from 002000, while groups 1 and 3 keep their keys.
  fm.Command5_Click();
  EXPECT_EQ(shown.back(), core::UiText(41054) + "\r\n\r\n" + core::UiText(41055) + "\r\n\r\n");
  EXPECT_EQ(Column(*fm.MSFlexGrid1, 0, 1), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(*fm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"2-0", "2-2", "2-3"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 0), (std::vector<std::string>{"001000", "002000", "002001", "002002", "003000"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{"1-0", "2-0", "2-2", "2-3", "3-0"}));

  fm.MSFlexGrid1->SelectRow(3);
  // Moving a file up or down swaps names and addresses, but the keys stay in order by position.
  fm.Command1_Click();
  EXPECT_EQ(fm.MSFlexGrid1->Row(), 2);
  EXPECT_EQ(Column(*fm.MSFlexGrid1, 1, 1), (std::vector<std::string>{"2-0", "2-3", "2-2"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{"1-0", "2-0", "2-3", "2-2", "3-0"}));
  fm.MSFlexGrid1->SelectRow(1);
  fm.Command2_Click();
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 1), (std::vector<std::string>{"1-0", "2-3", "2-0", "2-2", "3-0"}));
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 0), (std::vector<std::string>{"001000", "002000", "002001", "002002", "003000"}));

  // Down to none: the other groups keep theirs.
  for (int i = 0; i < 3; ++i) fm.Command5_Click();
  EXPECT_EQ(fm.MSFlexGrid1->Rows(), 1);
  EXPECT_EQ(Column(*gm.MSFlexGrid3, 0), (std::vector<std::string>{"001000", "003000"}));
}

TEST_F(RegistryTest, A401stFileIsRefused) {
  // 400 files give keys 001000 to 001399. The 401st is refused with 41053 before the dialog opens.
  WriteGroups({400});
  frmGroupManager gm;
  frmFileManager fm(gm);
  ASSERT_EQ(fm.FileCount(), 400);
  EXPECT_EQ(gm.MSFlexGrid3->TextMatrix(399, 0), "001399");
  bool shownAdd = false;
  onAdd = [&](frmFileAdd&) { shownAdd = true; };
  fm.Command3_Click();
  EXPECT_FALSE(shownAdd);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], core::UiText(41053));
}

TEST_F(RegistryTest, BrowsingFillsTheAddressUnlessCancelled) {
  WriteGroups({0});
  frmGroupManager gm;
  frmFileManager fm(gm);
  FileAddMode = 3;
  frmFileAdd d(gm, &fm, &fm);
  d.Text2->setText("/typed");
  QString title;
  // A browse that returns false keeps the typed address, and the title is UI text 41028. A browse
  // that returns true replaces it with the chosen path, and its filter ends with "(S*.FDT)".
  SetBrowseHandler([&](const QString& t, const QString&, QString&) {
    title = t;
    return false;
  });
  d.Command3_Click();
  EXPECT_EQ(d.Text2->text(), "/typed");
  EXPECT_EQ(title, core::UiText(41028));
  SetBrowseHandler([](const QString&, const QString& filter, QString& path) {
    EXPECT_TRUE(filter.endsWith("(S*.FDT)"));
    path = "/chosen/S1.FDT";
    return true;
  });
  d.Command3_Click();
  EXPECT_EQ(d.Text2->text(), "/chosen/S1.FDT");
}

// ---- Opening a registered file ---------------------------------------------------

TEST_F(RegistryTest, MissingAddressShowsMessageAndBothManagersStayOpen) {
  // Both managers run inside the modal hook. Double-clicking a file whose address does not exist
  // shows 41061, keeps both windows open and calls no loader, and OpenFromRegistry then returns
  // false.
  const std::string sample = dir() + "/S0001.FDT";
  ASSERT_TRUE(zvtest::WriteFileBytes(sample, "x"));
  WriteRegistry("V,100\r\nG,One\r\n" + FLine("gone", dir() + "/S9999.FDT") + FLine("here", sample));
  bool checked = false;
  onGroups = [&](frmGroupManager& gm) {
    gm.MSFlexGrid1->SelectRow(1);
    gm.MSFlexGrid1_DblClick();
  };
  onFiles = [&](frmFileManager& fm) {
    fm.MSFlexGrid1->SelectRow(1);
    fm.MSFlexGrid1_DblClick();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], core::UiText(41061));
    EXPECT_TRUE(fm.isVisible());
    EXPECT_TRUE(fm.Manager().isVisible());
    EXPECT_TRUE(opened.empty());
    checked = true;
  };
  EXPECT_FALSE(OpenFromRegistry());
  EXPECT_TRUE(checked);
  EXPECT_TRUE(opened.empty());
}

TEST_F(RegistryTest, OpeningAnExistingFileClosesBothSavesAndCallsTheLoader) {
  const std::string sample = dir() + "/S0001.FDT";
  ASSERT_TRUE(zvtest::WriteFileBytes(sample, "x"));
  // The stored address has leading spaces. The loader receives the trimmed path, and only after
  // both windows have closed.
  const std::string before = "V,100\r\nG,One\r\n" + FLine("here", "  " + sample);
  WriteRegistry(before);
  onGroups = [&](frmGroupManager& gm) {
    // A change made before opening is saved with the registry.
    onAdd = [](frmFileAdd& d) { Enter(d, "Two"); };
    gm.Command3_Click();
    gm.MSFlexGrid1->SelectRow(1);
    gm.MSFlexGrid1_DblClick();
    EXPECT_FALSE(gm.isVisible());
    EXPECT_TRUE(opened.empty());  // not before the windows have closed
  };
  onFiles = [&](frmFileManager& fm) {
    fm.MSFlexGrid1_DblClick();
    EXPECT_FALSE(fm.isVisible());
  };
  EXPECT_TRUE(OpenFromRegistry());
  EXPECT_EQ(opened, std::vector<std::string>{sample});
  EXPECT_TRUE(shown.empty());
  // The new group added before opening is saved, and the address is written back trimmed.
  EXPECT_EQ(Registry(), "V,100\r\nG,One\r\n" + FLine("here", sample) + "G,Two\r\n");
}

}  // namespace
