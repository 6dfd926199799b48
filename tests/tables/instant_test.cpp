// The instant-value window of a loaded measurement file: the cells of a
// page in both record formats, the group tabs, paging, the cursor that
// follows a double click, the trend's cursor that moves the page, and a
// file that changed on disk after loading.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <filesystem>

#include "core/logscale.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "platform/clipboard.h"
#include "platform/grid.h"
#include "platform/mdiframe.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "support/click.h"
#include "tables/frminstantvalue.h"
#include "tables/instantpage.h"
#include "trend/snap.h"
#include "trendview/fixture.h"

namespace tvtest {
namespace {

using tables::frmInstantvalue;
namespace fs = std::filesystem;

constexpr std::int64_t kStart = 1714550400;  // 2024-05-01 08:00:00

class InstantTest : public TrendViewTest {
 protected:
  // Writes the file in the encoding and opens it as File > Open does.
  bool OpenAs(const zvtest::MeasDesc& desc, zvtest::Encoding enc, const std::string& name = "S0001.FDT") {
    path = dir() + "/" + name;
    if (!zvtest::WriteMeasFile(path, desc, enc)) return false;
    if (shell::targets::MeasFileOpen(QString::fromStdString(path)) != 0) return false;
    Flush();
    return trendview::TrendFormOf(core::CurFileNo) != nullptr;
  }
  // Window > instant values for the current slot.
  frmInstantvalue* Instant() {
    form->mnuWindowMoment_Click();
    Flush();
    return dynamic_cast<frmInstantvalue*>(core::InstantForm[core::CurFileNo]);
  }
  static QString Cell(const frmInstantvalue* w, int row, int col) { return w->MSFlexGrid1->TextMatrix(row, col); }
  // The 1-based record shown in the first data row.
  static std::int32_t FirstRecord() { return core::InstPageFirst[1] - core::InstRowBase[1]; }
  static QString TimeOf(std::int64_t record, std::int64_t period = 1) {
    return core::DateTextOfSeconds(kStart + (record - 1) * period);
  }

  std::string path;
};

// Analog: 1 a pair with a 16-byte tag, 2 one instantaneous value of an input
// type whose -32768 reads "ｲｼﾞｮｳ", 3 an average, 4 logarithmic; digital
// inputs: 1 a pair, 2 one value. Group 1 holds all of them.
zvtest::MeasDesc MixedDesc() {
  zvtest::MeasDesc d = zvtest::SimpleDesc(4, 1, 2, 0, kStart, 0);
  d.channels[0].tag = "ABCDEFGHIJKLMNOP";
  d.channels[0].unit = "kPa";
  d.channels[1].recKind = 1;
  d.channels[1].decimals = 2;
  d.channels[1].inputType = 15;
  d.channels[2].recKind = 2;
  d.channels[2].decimals = 0;
  zvtest::ChannelDesc& lg = d.channels[3];
  lg.recKind = 1;
  lg.scaleKind = 1;
  lg.scaleLow = -3;
  lg.scaleHigh = 2;
  lg.exp1 = 253;
  lg.exp2 = 2;
  lg.logParam1 = 0;
  lg.logParam2 = 500;
  lg.decimals = 1;
  d.dis[0].recKind = 0;
  d.dis[1].recKind = 1;
  d.groupCount = 8;
  d.groups.resize(1);
  d.groups[0].members = {1, 2, 3, 4, 129, 130, 0, 0, 0, 0};
  // ch1 min, max; ch2; ch3; ch4; DI1 two states; DI2 one.
  d.records = {
      {kStart, {123, 456, -32768, 32767, 125, 1, 0, 1}},
      {kStart + 1, {-32767, 5, 1234, -32768, -32768, 0, 1, 0}},
      {kStart + 2, {-5, 0, -7, 7, 0, 1, 1, 1}},
  };
  return d;
}

TEST_F(InstantTest, CellsOfBothRecordFormats) {
  for (zvtest::Encoding enc : {zvtest::Encoding::Binary, zvtest::Encoding::TextDi}) {
    SCOPED_TRACE(enc == zvtest::Encoding::Binary ? "binary" : "text");
    ASSERT_TRUE(OpenAs(MixedDesc(), enc, enc == zvtest::Encoding::Binary ? "S0001.FDT" : "S0002.FDT"));
    frmInstantvalue* w = Instant();
    ASSERT_NE(w, nullptr);
    const platform::FlexGrid& g = *w->MSFlexGrid1;
    // A file shorter than a page: one page of all its records.
    EXPECT_EQ(g.Rows(), 5 + 3);
    EXPECT_EQ(g.Cols(), 1 + 2 + 1 + 1 + 1 + 2 + 1);
    EXPECT_EQ(g.FixedRows(), 5);

    const std::vector<std::vector<QString>> header = {
        {"", "CH01", "CH01", "CH02", "CH03", "CH04", "DI01", "DI01", "DI02"},
        {"", "ABCDEFGH", "ABCDEFGH", "TAG2    ", "TAG3    ", "TAG4    ", "DI1", "DI1", "DI2"},
        {"", "IJKLMNOP", "IJKLMNOP", "        ", "        ", "        ", "", "", ""},
        {"", "kPa", "kPa", "degC", "degC", "degC", "最小", "最大", "瞬時値"},
        {"時刻", "最小", "最大", "瞬時値", "平均値", "瞬時値", "", "", ""},
    };
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < g.Cols(); ++c) EXPECT_EQ(Cell(w, r, c), header[r][c]) << r << "," << c;

    const core::ChannelRec& lg = core::CurFile().Channels[4];
    const QString log125 = core::GetLogValueText(lg.LogParam1, lg.LogParam2, lg.Exp1, lg.Exp2, lg.Decimals, 125);
    const QString log0 = core::GetLogValueText(lg.LogParam1, lg.LogParam2, lg.Exp1, lg.Exp2, lg.Decimals, 0);
    ASSERT_FALSE(log125.isEmpty());
    const std::vector<std::vector<QString>> values = {
        {TimeOf(1), "12.3", "45.6", "ｲｼﾞｮｳ", "ｵｰﾊﾞｰ", log125, "1", "0", "1"},
        {TimeOf(2), "ｱﾝﾀﾞｰ", "0.5", "12.34", "ﾊﾞｰﾝｱｳﾄ", "ﾊﾞｰﾝｱｳﾄ", "0", "1", "0"},
        {TimeOf(3), "-0.5", "0.0", "-0.07", "7", log0, "1", "1", "1"},
    };
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < g.Cols(); ++c) EXPECT_EQ(Cell(w, 5 + i, c), values[i][c]) << i << "," << c;

    // The page keeps both texts of a single value and the pair's minimum first.
    const tables::InstantRowRec& rec = tables::InstantTable[core::CurFileNo][0];
    EXPECT_EQ(rec.ValueTexts[3], rec.ValueTexts[4]);
    EXPECT_EQ(rec.ValueTexts[1], "12.3");
    EXPECT_EQ(rec.ValueTexts[2], "45.6");
  }
}

TEST_F(InstantTest, CaptionSizeAndTheSecondRequest) {
  ASSERT_NE(Open(Desc(50, {{1, 2}})), nullptr);
  // The Window menu item, its toolbar button and the copy item are offered.
  AllTargetsReady(false);
  shell::SetTargetReady(shell::Target::InstantValues, true);
  shell::subMenuStateSet();
  EXPECT_TRUE(form->mnuWindowMoment->isEnabled());
  EXPECT_TRUE(form->Buttons[13].action->isEnabled());
  EXPECT_TRUE(form->mnuCopyPVti->isEnabled());
  AllTargetsReady(true);
  form->resize(1200, 900);
  frmInstantvalue* w = Instant();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("表示ファイル瞬時値01[") + QString::fromStdString(dir()) +
                                  QStringLiteral("/S0001.FDT]"));
  EXPECT_TRUE(core::InstantOpen[1]);
  EXPECT_NEAR(w->Height(), 6000, 15);
  EXPECT_NEAR(w->Width(), dynamic_cast<platform::MdiFrame*>(form.get())->Width() - 500, 15);
  EXPECT_EQ((std::vector<QString>{w->cmdFillTop->text(), w->cmdFillEnd->text(), w->cmdFillbefore->text(),
                                  w->cmdFillnext->text()}),
            (std::vector<QString>{"ファイル先頭", "ファイル末尾", "前ページ", "次ページ"}));
  shown.clear();
  EXPECT_EQ(Instant(), w);
  EXPECT_EQ(shown, std::vector<QString>{"既に表示されています"});
  // Activation reads the slot back from the caption.
  core::CurFileNo = 5;
  w->Form_Activate();
  EXPECT_EQ(core::CurFileNo, 1);
  EXPECT_TRUE(core::ActiveInstant);
  // Closing the trend window closes it.
  core::DisplayRecArr[1].Saved = true;
  form->mdiArea()->closeAllSubWindows();
  Flush();
  EXPECT_FALSE(core::InstantOpen[1]);
}

TEST_F(InstantTest, TabsFollowTheFileGroups) {
  // Groups 2 and 5 empty: tabs 1, 3, 4, 6, 7, 8, then all channels.
  ASSERT_NE(Open(Desc(40, {{1}, {}, {2}, {3, 129}, {}, {1, 2}, {3}, {129, 130}})), nullptr);
  frmInstantvalue* w = Instant();
  ASSERT_NE(w, nullptr);
  std::vector<QString> captions, keys;
  for (int i = 1; i <= w->TabStrip1->Count(); ++i) {
    captions.push_back(w->TabStrip1->Caption(i).trimmed());  // the group names are padded
    keys.push_back(w->TabStrip1->Key(i));
  }
  EXPECT_EQ(captions, (std::vector<QString>{"1:GRP1", "3:GRP3", "4:GRP4", "6:GRP6", "7:GRP7", "8:GRP8", "全体表示"}));
  EXPECT_EQ(keys, (std::vector<QString>{"G1", "G3", "G4", "G6", "G7", "G8", "G9"}));
  // The user clicks the third tab: group 4 here and in the trend.
  core::ActiveInstant = true;
  w->TabStrip1->SetSelectedItem(3);
  EXPECT_EQ(core::DisplayRecArr[1].GroupNo, 4);
  EXPECT_EQ(trendview::TrendFormOf(1)->TabStrip1->SelectedItem(), 3);
  EXPECT_EQ(w->MSFlexGrid1->Cols(), 1 + 2 + 2);  // channel 3 and digital input 1, both pairs
  EXPECT_EQ(Cell(w, 0, 1), "CH03");
  EXPECT_EQ(Cell(w, 0, 3), "DI01");
  // The trend changes the group: the table follows, the trend keeps its own.
  core::ActiveInstant = false;
  core::ActiveTrend = true;
  trendview::TrendFormOf(1)->TabStrip1->SetSelectedItem(7);
  EXPECT_EQ(w->TabStrip1->SelectedItem(), 7);
  EXPECT_EQ(w->MSFlexGrid1->Cols(), 1 + 3 * 2 + 2 + 1);
}

TEST_F(InstantTest, TheTableIsBuiltForTheTrendsGroupAtLoad) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> groups;
    bool all;        // the trend shows group 9
    int tab;         // the tab selected
    QString first;  // the first channel's label
    int cols;
  } cases[] = {
      // Group 3 is the first with members: its tab is the one already
      // selected, so selecting it runs no tab handling.
      {"first group empty", {{}, {}, {2, 3}}, false, 1, "CH02", 1 + 4},
      {"group 1", {{3}, {1}}, false, 1, "CH03", 1 + 2},
      {"all channels", {{3}, {1}}, true, 3, "CH01", 1 + 3 * 2 + 2 + 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(Open(Desc(30, c.groups), "S000" + std::to_string(++n) + ".FDT"), nullptr);
    if (c.all) trendview::TrendFormOf(core::CurFileNo)->TabStrip1->SetSelectedItem(3);
    frmInstantvalue* w = Instant();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TabStrip1->SelectedItem(), c.tab);
    EXPECT_EQ(w->MSFlexGrid1->Cols(), c.cols);
    EXPECT_EQ(Cell(w, 0, 1), c.first);
    EXPECT_EQ(w->MSFlexGrid1->Rows(), 35);
    EXPECT_EQ(Cell(w, 5, 0), TimeOf(1));
    EXPECT_EQ(w->MSFlexGrid1->Row(), 5);
  }
}

TEST_F(InstantTest, PagesThroughALongFile) {
  ASSERT_NE(Open(Desc(3000, {{1, 2, 129}})), nullptr);
  frmInstantvalue* w = Instant();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->MSFlexGrid1->Rows(), 1207);
  EXPECT_EQ(FirstRecord(), 1);
  struct Step {
    void (frmInstantvalue::*button)();
    std::int32_t first;  // record in the first data row
    int row;             // the row selected afterwards
  } steps[] = {
      {&frmInstantvalue::cmdFillbefore_Click, 1, 5},     // on the first page: nothing
      {&frmInstantvalue::cmdFillnext_Click, 1203, 5},
      {&frmInstantvalue::cmdFillnext_Click, 1799, 5},    // the last page ends on the last record
      {&frmInstantvalue::cmdFillnext_Click, 1799, 5},    // on the last page: nothing
      {&frmInstantvalue::cmdFillbefore_Click, 597, 1206},
      {&frmInstantvalue::cmdFillEnd_Click, 1799, 1206},
      {&frmInstantvalue::cmdFillTop_Click, 1, 5},
      {&frmInstantvalue::cmdFillTop_Click, 1, 5},
  };
  for (const Step& s : steps) {
    (w->*s.button)();
    EXPECT_EQ(FirstRecord(), s.first);
    EXPECT_EQ(core::InstPageLast[1] - core::InstPageFirst[1], 1201);
    EXPECT_EQ(Cell(w, 5, 0), TimeOf(s.first));
    EXPECT_EQ(Cell(w, 1206, 0), TimeOf(s.first + 1201));
    EXPECT_EQ(w->MSFlexGrid1->Row(), s.row);
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(InstantTest, AShortFileHasOnePage) {
  ASSERT_NE(Open(Desc(700, {{1}})), nullptr);
  frmInstantvalue* w = Instant();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->MSFlexGrid1->Rows(), 705);
  w->MSFlexGrid1->SetRow(300);
  for (auto button : {&frmInstantvalue::cmdFillnext_Click, &frmInstantvalue::cmdFillbefore_Click}) {
    (w->*button)();
    EXPECT_EQ(FirstRecord(), 1);
    EXPECT_EQ(w->MSFlexGrid1->Row(), 300);  // nothing at all
  }
  w->cmdFillEnd_Click();
  EXPECT_EQ(w->MSFlexGrid1->Row(), 704);
  EXPECT_EQ(Cell(w, 704, 0), TimeOf(700));
  w->cmdFillTop_Click();
  EXPECT_EQ(w->MSFlexGrid1->Row(), 5);
}

TEST_F(InstantTest, ADoubleClickMovesTheRightCursor) {
  ASSERT_NE(Open(Desc(3000, {{1, 2}}, 3, 2, 4)), nullptr);  // a record every 10 s
  frmInstantvalue* w = Instant();
  ASSERT_NE(w, nullptr);
  core::DisplayRec& d = core::DisplayRecArr[1];
  const std::int32_t t0 = core::FileRecArr[1].FirstTime;
  d.CursorSel = 0;
  struct Case {
    bool set1, set2;
    std::int16_t shift;
    int moved;  // 0 none, 1 or 2
  } cases[] = {
      {false, false, 0, 0},   // no cursor placed: only the row is selected
      {false, true, 0, 2},    // only cursor 2: cursor 2, whatever the key
      {false, true, -127, 2},
      {true, false, -127, 1}, // only cursor 1: cursor 1, whatever the key
      {true, true, 0, 1},     // both: the key state equal to CursorSel moves cursor 1
      {true, true, -127, 2},  // any other state cursor 2
      {true, true, 1, 2},
  };
  w->cmdFillnext_Click();  // records 1203 ..
  int row = 10;
  for (const Case& c : cases) {
    d.Cursor1Set = c.set1;
    d.Cursor2Set = c.set2;
    d.Cursor1Time = d.Cursor2Time = t0;
    trendview::SetShiftKeyStateForTest([s = c.shift] { return s; });
    w->MSFlexGrid1->SelectRow(++row);
    w->MSFlexGrid1_DblClick();
    const std::int32_t t = t0 + (1203 + row - 5 - 1) * 10;
    EXPECT_EQ(d.Cursor1Time, c.moved == 1 ? t : t0) << row;
    EXPECT_EQ(d.Cursor2Time, c.moved == 2 ? t : t0) << row;
    EXPECT_EQ(w->MSFlexGrid1->Row(), row);
    EXPECT_EQ(FirstRecord(), 1203);  // the page stays
  }
  // The cursor placed, the page buttons take it along.
  trendview::SetShiftKeyStateForTest([] { return std::int16_t(0); });
  d.Cursor1Set = true;
  d.Cursor2Set = false;
  w->cmdFillEnd_Click();
  EXPECT_EQ(d.Cursor1Time, core::FileRecArr[1].LastTime);
  w->cmdFillTop_Click();
  EXPECT_EQ(d.Cursor1Time, t0);
  // Moving cursors from here changes no display condition to be saved.
  EXPECT_TRUE(d.Saved);
}

TEST_F(InstantTest, TheTrendsCursorMovesThePage) {
  ASSERT_NE(Open(Desc(3000, {{1, 2}})), nullptr);
  frmInstantvalue* w = Instant();
  ASSERT_NE(w, nullptr);
  const std::int32_t b = core::InstRowBase[1];
  const std::int32_t t0 = core::FileRecArr[1].FirstTime;
  struct Case {
    std::int32_t rec;  // 0-based
    std::int32_t first, row;
  } cases[] = {
      // The page starts at row number rec - 601, so the record stands
      // InstRowBase + 1 rows below the middle of its page.
      {2000, 2000 - 601 - b, 607 + b},
      {2001, 2000 - 601 - b, 608 + b},  // on the page: only selected
      {10, 1, 15},
      {2999, 1799, 1206},
  };
  for (const Case& c : cases) {
    std::int32_t t = t0 + c.rec;
    trend::subCursorJump(t, 1, 1);
    EXPECT_EQ(FirstRecord(), c.first) << c.rec;
    EXPECT_EQ(w->MSFlexGrid1->Row(), c.row) << c.rec;
    EXPECT_EQ(Cell(w, c.row, 0), TimeOf(c.rec + 1)) << c.rec;
  }
  // A click in the plot places a cursor and the page follows.
  trendview::TrendForm* trend = trendview::TrendFormOf(1);
  core::DisplayRec& d = core::DisplayRecArr[1];
  trend->Picture1_MouseDown(1, 0, d.PlotWidth / 2.0, 100);
  ASSERT_TRUE(d.Cursor1Set);
  const std::int32_t rec = d.Cursor1Time - t0;
  EXPECT_EQ(Cell(w, w->MSFlexGrid1->Row(), 0), TimeOf(rec + 1));
}

TEST_F(InstantTest, AFileChangedOnDiskKeepsThePageShown) {
  const zvtest::MeasDesc desc = Desc(3000, {{1, 2}});
  zvtest::MeasDesc later = desc;
  for (auto& r : later.records) r.time += 3600;
  for (zvtest::Encoding enc : {zvtest::Encoding::Binary, zvtest::Encoding::TextDi}) {
    SCOPED_TRACE(enc == zvtest::Encoding::Binary ? "binary" : "text");
    const std::string original = zvtest::MeasFileBytes(desc, enc);
    struct Case {
      const char* what;
      std::function<void(const std::string&)> change;
    } cases[] = {
        {"moved", [](const std::string& p) { fs::rename(p, p + ".moved"); }},
        {"shortened", [&](const std::string& p) { fs::resize_file(p, original.size() - 100); }},
        {"replaced by a recording of the same size",
         [&](const std::string& p) { ASSERT_TRUE(zvtest::WriteFileBytes(p, zvtest::MeasFileBytes(later, enc))); }},
    };
    ASSERT_TRUE(OpenAs(desc, enc, enc == zvtest::Encoding::Binary ? "S0001.FDT" : "S0002.FDT"));
    const std::int16_t slot = core::CurFileNo;
    frmInstantvalue* w = Instant();
    ASSERT_NE(w, nullptr);
    const std::string file = core::FileRecArr[slot].FilePath;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const QString cell = Cell(w, 5, 1);
      const std::int32_t first = core::InstPageFirst[slot], last = core::InstPageLast[slot];
      c.change(file);
      shown.clear();
      // A page button, and the trend's cursor, both need a new page.
      w->cmdFillnext_Click();
      std::int32_t t = core::FileRecArr[slot].FirstTime + 2500;
      trend::subCursorJump(t, 1, 1);
      EXPECT_EQ(shown, (std::vector<QString>{"ファイル読み込み失敗", "ファイル読み込み失敗"}));
      EXPECT_EQ(core::InstPageFirst[slot], first);
      EXPECT_EQ(core::InstPageLast[slot], last);
      EXPECT_EQ(Cell(w, 5, 1), cell);
      EXPECT_EQ(Cell(w, 5, 0), TimeOf(1));
      // The file back as it was: the pages read again.
      if (fs::exists(file + ".moved")) fs::rename(file + ".moved", file);
      ASSERT_TRUE(zvtest::WriteFileBytes(file, original));
      w->cmdFillnext_Click();
      EXPECT_EQ(core::InstPageFirst[slot] - core::InstRowBase[slot], 1203);
      w->cmdFillTop_Click();
    }
    if (enc != zvtest::Encoding::Binary) continue;
    // A window opened on a file that is gone shows the message and no values.
    fs::remove(file);
    w->close();
    Flush();
    shown.clear();
    frmInstantvalue* again = Instant();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shown, std::vector<QString>{"ファイル読み込み失敗"});
    EXPECT_EQ(Cell(again, 5, 0), "");
    EXPECT_EQ(Cell(again, 5, 1), "");
  }
}

TEST_F(InstantTest, CopiesTheHeaderAndTheSelectedRows) {
  ASSERT_NE(Open(Desc(20, {{3}})), nullptr);  // channel 3: one pair
  frmInstantvalue* w = Instant();
  ASSERT_NE(w, nullptr);
  w->PVMSFlexGrid1_copy();
  const QString header = platform::ClipboardText();
  EXPECT_EQ(header.count(u'\r'), 5);  // no selection reported yet: the header alone
  EXPECT_FALSE(header.contains(u'\n'));
  platform::FlexGrid& g = *w->MSFlexGrid1;
  g.SetRow(8);
  g.SetRowSel(6);  // dragged upwards
  w->Copy.SelChange(g);
  form->mnuCopyPVti_Click();
  const QString text = platform::ClipboardText();
  ASSERT_TRUE(text.startsWith(header));
  const QStringList lines = text.mid(header.size()).split(u'\r', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], TimeOf(2) + u'\t' + Cell(w, 6, 1) + u'\t' + Cell(w, 6, 2) + u'\t');
  EXPECT_EQ(lines[2].section(u'\t', 0, 0), TimeOf(4));
  // A right-button release in its grid makes its slot current and pops the
  // instant values' copy menu, so that the menu copies from this window.
  static int popped = -1;
  auto old = platform::PopupCopyMenuHook;
  platform::PopupCopyMenuHook = [](platform::CopyMenu m) { popped = static_cast<int>(m); };
  core::CurFileNo = 5;
  emit g.MouseUp(2, 0, 10, 10);
  EXPECT_EQ(core::CurFileNo, 1);
  EXPECT_EQ(popped, static_cast<int>(platform::CopyMenu::Instant));
  platform::PopupCopyMenuHook = old;
}

// A file with more channels than its instant values show side by side, the
// table open beside the trend: a click in the plot and Edit > next event move
// the table to the cursor's record and bring that row to the top, but leave
// the table's columns where they were, the first channels in view.
TEST_F(InstantTest, ACursorMoveLeavesTheColumnsWhereTheyWere) {
  // Alarms at 40 and 45 minutes into the file, for Edit > next event.
  const std::vector<zvtest::EventDesc> ev = {{kStart + 2400, 'A', 1, 1, 1, 1, ""},
                                             {kStart + 2700, 'A', 2, 1, 1, 1, ""}};
  ASSERT_TRUE(zvtest::WriteEventFile(dir() + "/A0001.FDT", ev, true));
  // Ten channels in pairs in group 1: 21 columns, wider than the window.
  // Group 2 holds two of them.
  ASSERT_NE(Open(Desc(3000, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2}}, 10, 0)), nullptr);
  frmInstantvalue* w = Instant();
  ASSERT_NE(w, nullptr);
  form->mnuWindowTileHorizontal->trigger();
  Flush();
  trendview::TrendForm* trend = trendview::TrendFormOf(1);
  form->mdiArea()->setActiveSubWindow(form->ChildFrameOf(trend));
  Flush();
  platform::FlexGrid& g = *w->MSFlexGrid1;
  ASSERT_TRUE(g.isVisible());
  ASSERT_EQ(g.Cols(), 21);
  QScrollBar& h = *g.horizontalScrollBar();
  ASSERT_GE(h.maximum(), 2) << "the columns fit the window";
  EXPECT_EQ(h.value(), 0);
  // The first record's row is selected over the whole width at load.
  EXPECT_EQ(g.Row(), 5);
  EXPECT_EQ(g.Col(), g.Cols() - 1);

  // The row of the cursor's record at the top, or as near as the grid
  // scrolls with the last rows of the page.
  QScrollBar& v = *g.verticalScrollBar();
  auto rowAtTop = [&] { return g.TopRow() == g.Row() || (v.value() == v.maximum() && g.TopRow() < g.Row()); };

  // A click in the middle of the plot: cursor 1 to a record off the first
  // page.
  auto* plot = dynamic_cast<QWidget*>(trend->Picture1.get());
  ASSERT_NE(plot, nullptr);
  zvtest::Click(plot, QPoint(plot->width() / 2, plot->height() / 2));
  Flush();
  const core::DisplayRec& d = core::DisplayRecArr[1];
  ASSERT_TRUE(d.Cursor1Set);
  const std::int32_t t0 = core::FileRecArr[1].FirstTime;
  std::int32_t rec = d.Cursor1Time - t0;
  ASSERT_GT(rec, 1300);
  ASSERT_LT(rec, 2300);
  ASSERT_GT(FirstRecord(), 1);
  // The record's row, selected over the whole width, at the top; the columns
  // stay where they were: the first channel in view.
  EXPECT_EQ(Cell(w, g.Row(), 0), TimeOf(rec + 1));
  EXPECT_EQ(g.Col(), g.Cols() - 1);
  EXPECT_EQ(g.ColSel(), 1);
  EXPECT_TRUE(rowAtTop()) << g.TopRow() << " " << g.Row();
  EXPECT_EQ(h.value(), 0);
  EXPECT_EQ(g.columnViewportPosition(0), 0);
  // Again, back on the first page: nothing moves sideways either.
  zvtest::Click(plot, QPoint(plot->width() / 5, plot->height() / 2));
  Flush();
  rec = d.Cursor1Time - t0;
  EXPECT_EQ(FirstRecord(), 1);
  EXPECT_EQ(Cell(w, g.Row(), 0), TimeOf(rec + 1));
  EXPECT_TRUE(rowAtTop()) << g.TopRow() << " " << g.Row();
  EXPECT_EQ(h.value(), 0);

  // The user scrolls the table sideways; Edit > next event twice: the rows
  // follow, the columns stay where the user put them.
  const int left = h.maximum() / 2;
  h.setValue(left);
  for (std::int64_t alarm : {kStart + 2400, kStart + 2700}) {
    SCOPED_TRACE(alarm - kStart);
    form->mnuEditAcasolRight->trigger();
    Flush();
    ASSERT_EQ(d.Cursor1Time, alarm);
    EXPECT_EQ(Cell(w, g.Row(), 0), TimeOf(alarm - kStart + 1));
    EXPECT_TRUE(rowAtTop()) << g.TopRow() << " " << g.Row();
    EXPECT_EQ(h.value(), left);
  }
  // The trend shows group 2 (two channels, all in view): the table is built
  // again with the cursor's row still selected and still at the top.
  const int row = g.Row(), top = g.TopRow();
  core::ActiveInstant = false;
  core::ActiveTrend = true;
  trend->TabStrip1->SetSelectedItem(2);
  Flush();
  ASSERT_EQ(g.Cols(), 5);
  EXPECT_EQ(g.Row(), row);
  EXPECT_EQ(g.TopRow(), top);
  EXPECT_EQ(h.value(), 0);
}

}  // namespace
}  // namespace tvtest
