/*
 * Exercises the totalizer window for files opened through the fixture's Open, with no main window
 * present. The fixture's window hook builds a window and loads it into the current slot, the way
 * the main window does. A second hook counts menu-state updates. Each test writes a file, opens
 * it, then calls the window's handlers directly and reads the grid cells, the buttons or the
 * clipboard. The areas covered are captions per kind, tabs and grid layout, the version-dependent
 * operation row, paging, read failures, resize limits, freeing slots and copying.
 */
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QPushButton>
#include <filesystem>

#include "core/startup.h"
#include "core/uitext.h"
#include "platform/clipboard.h"
#include "platform/grid.h"
#include "platform/mdiframe.h"
#include "tables/frmaddition.h"
#include "totalfixture.h"

namespace {
using tables::frmAddition;
using zvtest::TotalDesc;
using zvtest::TotalTest;

// Windows of loaded totalizer files, created as the main window creates them
// (without the main window).
class TotalWindowTest : public TotalTest {
 public:
  // subMainInit runs after the base setup, so each window is created over freshly initialised
  // state.
  void SetUp() override {
    TotalTest::SetUp();
    core::subMainInit();
    // The form is stored in the record of the slot that Open has just made current, and only then
    // is Form_Load run on it.
    tables::TotalWindowHook = [] {
      auto* w = new frmAddition();
      core::TotalSlotRecArr[core::CurTotalSlot].TotalForm = w;
      w->Form_Load();
    };
    // Every menu-state update adds one to the counter, so a test can count how many updates one
    // open or close caused.
    tables::TotalMenuStateSetHook = [] { ++menuStates; };
    menuStates = 0;
  }
  void TearDown() override {
    // Each slot's form is deleted in turn. Slots that hold no form are included in the loop.
    for (int n = 1; n <= core::kTotalSlots; ++n) delete tables::TotalFormOf(static_cast<std::int16_t>(n));
    tables::TotalMenuStateSetHook = nullptr;
    TotalTest::TearDown();
  }
  // Returns the form of the current slot, which Open has just filled. The result is null if no
  // window was created.
  frmAddition* OpenWindow(const TotalDesc& d, bool binary, const std::string& name = "T0001.FDT",
                          std::int16_t kind = 1) {
    EXPECT_TRUE(Open(Write(d, binary, name), kind));
    return tables::TotalFormOf(core::CurTotalSlot);
  }
  static std::vector<bool> Buttons(const frmAddition& w) {
    std::vector<bool> v;
    for (QPushButton* b : w.cmdFilloperate) v.push_back(b->isEnabled());
    return v;
  }
  static QString Cell(const frmAddition& w, int r, int c) { return w.MSFlexGrid1->TextMatrix(r, c); }

  // The counter is static because the hook is a lambda with no captures, which cannot reach a
  // member of the test object.
  static inline int menuStates = 0;
};

// Builds a file with n channels and the given record count, starting at k2024. The group count can
// be overridden and defaults to 4.
TotalDesc Channels(int n, int records, int groups = 4) {
  TotalDesc d = zvtest::SimpleTotalDesc(n, records, TotalTest::k2024);
  d.groupCount = groups;
  return d;
}

// Group 1 is the first tab. There are four group tabs and a fifth all-channels tab keyed Group9,
// and selecting it sets CurGroup to 9. The grid has four header rows above the records: row 0
// holds channel names, row 1 the operation type, row 2 tags, and row 3 the start and end labels
// with units. Columns 0 and 1 of each record hold its start and end times.
TEST_F(TotalWindowTest, CaptionTabsAndGridOfAFourGroupFile) {
  TotalDesc d = Channels(3, 2);
  d.groups = {{"A", {3, 0, 1}}, {"B", {2}}, {"C", {1}}, {"D", {3}}};
  d.channels[2].unit = " kWh";
  frmAddition* w = OpenWindow(d, true, "t0001.fdt", 1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("定周期積算値表示01[") + QString::fromStdString(Data("t0001.fdt")) + "]");
  EXPECT_EQ(w->GetTotalSlotFromCaption(), 1);
  EXPECT_EQ(menuStates, 1);
  ASSERT_EQ(w->TabStrip1->Count(), 5);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(w->TabStrip1->Caption(i), core::UiText(10670 + i));
  EXPECT_EQ(w->TabStrip1->Caption(5), QStringLiteral("全体表示"));
  EXPECT_EQ(w->TabStrip1->Key(5), QStringLiteral("Group9"));
  EXPECT_EQ(w->CurGroup, 1);
  // Group 1 has members 3, 0, 1: two channel columns, packed.
  EXPECT_EQ(w->MSFlexGrid1->Cols(), 4);
  // Six rows are the four header rows plus the two records. Row 4, the first record, starts out
  // selected.
  EXPECT_EQ(w->MSFlexGrid1->Rows(), 6);
  EXPECT_EQ(Cell(*w, 0, 2), QStringLiteral("CH03"));
  EXPECT_EQ(Cell(*w, 0, 3), QStringLiteral("CH01"));
  EXPECT_EQ(Cell(*w, 1, 1), QStringLiteral("積算動作タイプ"));
  EXPECT_EQ(Cell(*w, 2, 2), QStringLiteral("TOT3"));
  EXPECT_EQ(Cell(*w, 3, 0), QStringLiteral("積算開始時刻"));
  EXPECT_EQ(Cell(*w, 3, 1), QStringLiteral("積算終了時刻"));
  // The unit was written as " kWh", and the grid shows it without the leading space.
  EXPECT_EQ(Cell(*w, 3, 2), QStringLiteral("kWh"));
  EXPECT_EQ(Cell(*w, 4, 0), QStringLiteral("2024/01/01 00:00:00"));
  EXPECT_EQ(Cell(*w, 5, 1), QStringLiteral("2024/01/01 02:00:00"));
  EXPECT_EQ(Cell(*w, 4, 2), QStringLiteral("30.00"));  // channel 3: 3000 with 2 decimals
  EXPECT_EQ(Cell(*w, 4, 3), QStringLiteral("1000"));
  EXPECT_EQ(w->MSFlexGrid1->Row(), 4);
  EXPECT_EQ(w->MSFlexGrid1->ColWidth(0), 2200);
  EXPECT_EQ(w->MSFlexGrid1->ColWidth(3), 1000);
  EXPECT_EQ(w->MSFlexGrid1->ColAlignment(2), Qt::AlignCenter);

  // The all-channels tab, then the same tab again: nothing is rebuilt.
  w->TabStrip1->SetSelectedItem(5);
  EXPECT_EQ(w->CurGroup, 9);
  // Five columns are the two time columns plus all three channels, in channel order, so CH03 lands
  // in column 4.
  EXPECT_EQ(w->MSFlexGrid1->Cols(), 5);
  EXPECT_EQ(Cell(*w, 0, 4), QStringLiteral("CH03"));
  w->MSFlexGrid1->SetTextMatrix(4, 4, QStringLiteral("marker"));
  w->TabStrip1_Click();
  EXPECT_EQ(Cell(*w, 4, 4), QStringLiteral("marker"));
}

// Even kinds are written in the binary layout. The windows stay open, so kind n takes the nth free
// slot, and the two-digit number after text 19199+kind matches the kind here.
TEST_F(TotalWindowTest, CaptionOfEveryKind) {
  const char* names[7] = {"T0001.FDT", "D0001.FDT", "W0001.FDT", "M0001.FDT", "Y0001.FDT", "R0001.FDT", "E0001.FDT"};
  for (std::int16_t kind = 1; kind <= 7; ++kind) {
    frmAddition* w = OpenWindow(Channels(1, 1), kind % 2 == 0, names[kind - 1], kind);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(core::UiText(19199 + kind) + QStringLiteral("%1").arg(kind, 2, 10, QLatin1Char('0'))))
        << w->windowTitle().toStdString();
  }
}

// FuncChNoAtLeast(18, …) is true for "ABCDE18" and "VER  99". It is false for a padded 17, for a
// missing, non-numeric, one-digit or negative tail, and for an empty text. When it is true, the
// second and third channels get their own operation labels, while channel 1 keeps the totalizing
// label in every case.
TEST_F(TotalWindowTest, OperationTypeRowFollowsTheVersion) {
  struct Case {
    const char* version;
    bool own;
  };
  for (Case c : {Case{"ABCDE18", true}, Case{"  ABCDE17  ", false}, Case{"VER  99", true}, Case{"ABCDE", false},
                 Case{"ABCDEx8", false}, Case{"ABCDE2", false}, Case{"", false}, Case{"ABCDE-1", false}}) {
    EXPECT_EQ(tables::FuncChNoAtLeast(18, QString::fromLatin1(c.version)), c.own) << c.version;
    // State is reset and reinitialised between cases, so each version opens into fresh slots.
    core::ResetState();
    core::subMainInit();
    TotalDesc d = Channels(3, 1);
    d.version = c.version;
    frmAddition* w = OpenWindow(d, false);
    ASSERT_NE(w, nullptr);
    w->TabStrip1->SetSelectedItem(w->TabStrip1->Count());
    EXPECT_EQ(Cell(*w, 1, 2), QStringLiteral("積算")) << c.version;
    EXPECT_EQ(Cell(*w, 1, 3), c.own ? QStringLiteral("カウンタ") : QStringLiteral("積算")) << c.version;
    EXPECT_EQ(Cell(*w, 1, 4), c.own ? QStringLiteral("動作時間") : QStringLiteral("積算")) << c.version;
    delete w;
  }
}

// 2405 records at 60 s steps, split into pages of 1202 rows, give three pages of 1202, 1202 and 1
// records. The buttons are indexed 0 first, 1 last, 2 previous and 3 next. Previous is disabled on
// page 1 and next is disabled on the last page.
TEST_F(TotalWindowTest, PageButtons) {
  TotalDesc d = Channels(2, 0);
  ASSERT_TRUE(zvtest::WriteLargeTotalFile(Data("T0001.FDT"), d, true, 2 * 1202 + 1, k2024, 60));
  ASSERT_TRUE(Open(Data("T0001.FDT")));
  frmAddition* w = tables::TotalFormOf(1);
  ASSERT_NE(w, nullptr);
  core::TotalSlotRec& s = core::TotalSlotRecArr[1];
  EXPECT_EQ(s.PageCount, 3);
  EXPECT_EQ(Buttons(*w), (std::vector<bool>{true, true, false, true}));

  // First on page 1 reads nothing and selects the first row.
  const int shows = progress.shows;
  w->MSFlexGrid1->SelectRow(9);
  w->cmdFilloperate_Click(0);
  EXPECT_EQ(progress.shows, shows);
  EXPECT_EQ(w->MSFlexGrid1->Row(), 4);

  w->cmdFilloperate_Click(3);
  EXPECT_EQ(s.PageNo, 2);
  EXPECT_EQ(Buttons(*w), (std::vector<bool>{true, true, true, true}));
  // Page 2 starts at record 1202, so its first start time is k2024 + 60 × 1202.
  EXPECT_EQ(Cell(*w, 4, 0), QString::fromStdString(tables::TotalTimeText(k2024 + 60 * 1202)));
  EXPECT_EQ(w->MSFlexGrid1->Row(), 4);
  EXPECT_FALSE(progress.shown);

  w->cmdFilloperate_Click(1);
  EXPECT_EQ(s.PageNo, 3);
  EXPECT_EQ(Buttons(*w), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(w->MSFlexGrid1->Rows(), 5);  // a last page of one record
  EXPECT_EQ(w->MSFlexGrid1->Row(), 4);

  // Last on the last page reads nothing and selects the last row.
  const int shows2 = progress.shows;
  w->cmdFilloperate_Click(1);
  EXPECT_EQ(progress.shows, shows2);

  w->cmdFilloperate_Click(2);
  EXPECT_EQ(s.PageNo, 2);
  // Moving back a page selects that page's last row rather than its first.
  EXPECT_EQ(w->MSFlexGrid1->Row(), w->MSFlexGrid1->Rows() - 1);
  w->cmdFilloperate_Click(2);
  EXPECT_EQ(s.PageNo, 1);
  EXPECT_EQ(Buttons(*w), (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(messages.empty());
}

// 1202 records fill exactly one page, so only first and last are enabled. Last selects row 1205,
// which is four header rows plus 1202 records minus one.
TEST_F(TotalWindowTest, OnePageEnablesFirstAndLastOnly) {
  frmAddition* w = OpenWindow(Channels(2, 1202), true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Buttons(*w), (std::vector<bool>{true, true, false, false}));
  w->cmdFilloperate_Click(1);
  EXPECT_EQ(Buttons(*w), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(w->MSFlexGrid1->Row(), 1205);
}

TEST_F(TotalWindowTest, FailedPageReadLeavesThePageAndItsButtons) {
  TotalDesc d = Channels(2, 0);
  ASSERT_TRUE(zvtest::WriteLargeTotalFile(Data("T0001.FDT"), d, false, 1300, k2024, 60));
  ASSERT_TRUE(Open(Data("T0001.FDT")));
  frmAddition* w = tables::TotalFormOf(1);
  ASSERT_NE(w, nullptr);
  core::TotalSlotRec& s = core::TotalSlotRecArr[1];
  const QString firstCell = Cell(*w, 4, 0);
  // The file is cut to DataStart + 1202 × RecSize, so page 1 is still whole and page 2 cannot be
  // read.
  std::filesystem::resize_file(s.FilePath, s.DataStart + 1202 * s.RecSize);
  w->cmdFilloperate_Click(3);
  // The failed read shows only message 18806. The page number, row count, buttons and grid keep
  // page 1, and the progress box is hidden again.
  EXPECT_TRUE(ShownOnly(18806));
  EXPECT_EQ(s.PageNo, 1);
  EXPECT_EQ(s.PageRowCount, 1202);
  EXPECT_EQ(Buttons(*w), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(Cell(*w, 4, 0), firstCell);
  EXPECT_FALSE(progress.shown);
  // A group switch afterwards still shows page 1.
  w->TabStrip1->SetSelectedItem(w->TabStrip1->Count());
  EXPECT_EQ(Cell(*w, 4, 0), firstCell);
}

// Each button, including first on page 1 (which otherwise reads nothing), reports the missing path
// once and leaves the window on page 1.
TEST_F(TotalWindowTest, VanishedFileIsNamed) {
  frmAddition* w = OpenWindow(Channels(2, 1300), true);
  ASSERT_NE(w, nullptr);
  std::filesystem::remove(Data("T0001.FDT"));
  for (int i = 0; i < 4; ++i) {
    messages.clear();
    w->cmdFilloperate_Click(i);
    EXPECT_TRUE(messages.size() == 1 &&
                messages[0] == QStringLiteral("ファイル") + QString::fromStdString(Data("T0001.FDT")) + "は存在しません")
        << i;
    EXPECT_EQ(core::TotalSlotRecArr[1].PageNo, 1);
  }
}

TEST_F(TotalWindowTest, ResizeClampsSmallWindows) {
  frmAddition* w = OpenWindow(Channels(2, 3), true);
  ASSERT_NE(w, nullptr);
  // With a 600-twip height, 600 − 665 would be negative, so the tab strip height is held at 0 and
  // the grid shrinks to nothing.
  w->SetOuterSize(300, 600);
  w->Form_Resize();
  EXPECT_EQ(w->TabStrip1->Height(), 0);
  EXPECT_EQ(w->TabStrip1->Width(), 150);
  EXPECT_EQ(w->MSFlexGrid1->height(), 0);
  EXPECT_EQ(w->MSFlexGrid1->width(), 0);
  w->SetOuterSize(9000, 6000);
  w->Form_Resize();
  // At 6000 twips the tab strip is 6000 − 665 = 5335 high and the grid 6000 − 1425 = 4575.
  // Picture1 sits at 480 + 4575 + 100.
  EXPECT_EQ(w->TabStrip1->Height(), 6000 - 665);
  EXPECT_EQ(w->MSFlexGrid1->height(), platform::TwipsToPixels(6000 - 1425));
  EXPECT_EQ(w->Picture1->y(), platform::TwipsToPixels(480 + 6000 - 1425 + 100));
}

// Opening sets the current slot to the new window's slot, and activating a window sets it back to
// that window's slot. Closing frees the slot, lowers the open count, leaves CurTotalSlot at the
// closed slot and triggers one menu update.
TEST_F(TotalWindowTest, ClosingFreesTheSlot) {
  frmAddition* w1 = OpenWindow(Channels(2, 3), true, "T0001.FDT");
  frmAddition* w2 = OpenWindow(Channels(2, 3), false, "D0002.FDT", 2);
  ASSERT_TRUE(w1 && w2);
  EXPECT_EQ(core::TotalOpenCount, 2);
  EXPECT_EQ(core::CurTotalSlot, 2);
  w1->Form_Activate();
  EXPECT_EQ(core::CurTotalSlot, 1);
  const int before = menuStates;
  w2->close();
  EXPECT_EQ(core::TotalSlotRecArr[2].InUse, 0);
  EXPECT_EQ(core::TotalOpenCount, 1);
  EXPECT_EQ(core::CurTotalSlot, 2);
  EXPECT_EQ(menuStates, before + 1);
  // The next file takes the freed slot.
  frmAddition* w3 = OpenWindow(Channels(2, 3), true, "E0003.FDT", 7);
  ASSERT_NE(w3, nullptr);
  EXPECT_EQ(core::CurTotalSlot, 2);
  EXPECT_EQ(w3->GetTotalSlotFromCaption(), 2);
}

}  // namespace

namespace {

// Cells are joined with tabs, and each row ends in a tab and a carriage return. The first two
// header cells are empty.
TEST_F(TotalWindowTest, CopyTakesTheHeaderRowsAndTheSelectedRows) {
  TotalDesc d = Channels(2, 5);
  frmAddition* w = OpenWindow(d, true);
  ASSERT_NE(w, nullptr);
  w->TabStrip1->SetSelectedItem(w->TabStrip1->Count());
  // No selection reported yet: the four header rows alone.
  w->TotalMSFlexGrid1_copy();
  const QString header = QStringLiteral("\t\tCH01\tCH02\t\r\t積算動作タイプ\t積算\t積算\t\r\t積算タグ\tTOT1\tTOT2\t\r"
                                        "積算開始時刻\t積算終了時刻\tm3\tm3\t\r");
  EXPECT_EQ(platform::ClipboardText(), header);
  // A selection dragged upwards copies its rows in ascending order.
  w->MSFlexGrid1->SetRow(6);
  w->MSFlexGrid1->SetRowSel(5);
  // The selection is reported to copy_ through SelChange. Without that call, copy sees no
  // selection and takes the header rows alone.
  w->copy_.SelChange(*w->MSFlexGrid1);
  w->TotalMSFlexGrid1_copy();
  // Rows 5 and 6 hold records 1 and 2, so channel 1 shows 1001 and 1002, and channel 2 shows 200.1
  // and 200.2.
  EXPECT_EQ(platform::ClipboardText(),
            header + "2024/01/01 01:00:00\t2024/01/01 02:00:00\t1001\t200.1\t\r" +
                "2024/01/01 02:00:00\t2024/01/01 03:00:00\t1002\t200.2\t\r");
}

}  // namespace
