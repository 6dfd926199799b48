// The trend as a tool: cursors placed with the mouse, labels dragged between
// rows, pens and shades, and the Edit and Time commands.
#include <optional>

#include "core/state.h"
#include "core/uitext.h"
#include "trend/render.h"
#include "trendview/commands.h"
#include "trendview/fixture.h"
#include "trendview/state.h"

namespace tvtest {
namespace {

using trendview::TrendForm;

class CursorToolsTest : public TrendViewTest {
 protected:
  // 720 records 10 s apart: two hours from F.
  TrendForm* OpenTwoHours() {
    TrendForm* w = Open(Desc(720, {{1, 2, 3, 129}}, 3, 2, 4));
    if (w) F = core::FileRecArr[1].FirstTime;
    return w;
  }
  core::DisplayRec& D() { return core::DisplayRecArr[1]; }
  core::EventListRec& E() { return core::EventListRecArr[1]; }
  void AddAlarm(std::int32_t t) {
    core::AlarmRec a;
    a.EvTime = t;
    a.ChNo = 1;
    a.AlarmNo = 1;
    a.Row = 1;
    if (E().Alarms.empty()) E().Alarms.resize(1);
    E().Alarms.push_back(a);
    E().AlarmCount = static_cast<std::int32_t>(E().Alarms.size()) - 1;
  }
  void AddMessage(std::int32_t t) {
    core::MessageRec m;
    m.EvTime = t;
    m.MsgText = "MSG";
    m.Row = 1;
    if (E().Messages.empty()) E().Messages.resize(1);
    E().Messages.push_back(m);
    E().MessageCount = static_cast<std::int32_t>(E().Messages.size()) - 1;
  }
  void AddFlag(std::int32_t t, bool shown = false, std::int16_t row = 9, const std::string& text = "") {
    const std::int32_t n = D().FlagCount + 1;
    D().ResizeFlags(n);
    D().FlagCount = n;
    D().FlagTime[n] = t;
    D().FlagShown[n] = shown;
    D().FlagRow[n] = row;
    D().FlagText[n] = text;
  }
  std::int32_t F = 0;
};

TEST_F(CursorToolsTest, APressPutsACursorOnTheRecordAfterThePointer) {
  TrendForm* w = OpenTwoHours();
  ASSERT_NE(w, nullptr);
  const std::int32_t last = core::FileRecArr[1].LastTime - F;  // 7190
  struct Case {
    int viewStart, span;
    double x;
    std::optional<int> cursor;  // relative to F; none: unchanged
  } cases[] = {
      {1000, 600, 3005, 1310},  // 1300.5 -> 1300 -> the next record
      {1000, 600, 3015, 1310},
      {1000, 600, 0, 1010},      // on a record: the next one
      {0, 600, 0, 0},            // the file's first record stays
      {1000, 600, 6500, 1660},   // past the plot, inside the file: after the window
      {last - 600, 600, 6000, last},  // exactly the last record stays
      {last - 300, 600, 6000, std::nullopt},  // past the file: no cursor
  };
  for (const Case& c : cases) {
    D().ViewStart = F + c.viewStart;
    D().ViewEnd = D().ViewStart + c.span;
    D().PlotWidth = 6000;
    D().Cursor1Set = false;
    D().Cursor1Time = F - 1;
    w->Picture1_MouseDown(1, 0, c.x, 100);
    if (c.cursor) {
      EXPECT_TRUE(D().Cursor1Set) << c.x;
      EXPECT_EQ(D().Cursor1Time - F, *c.cursor) << c.viewStart << " " << c.x;
    } else {
      EXPECT_FALSE(D().Cursor1Set) << c.viewStart << " " << c.x;
    }
  }
  // The right button places nothing.
  D().ViewStart = F + 1000;
  D().ViewEnd = F + 1600;
  D().Cursor1Set = false;
  w->Picture1_MouseDown(2, 0, 3005, 100);
  EXPECT_FALSE(D().Cursor1Set);
  w->Picture1_MouseDown(4, 0, 3005, 100);  // the middle one does
  EXPECT_TRUE(D().Cursor1Set);
}

TEST_F(CursorToolsTest, TheShiftStateAgainstCursorSelChoosesTheCursor) {
  TrendForm* w = OpenTwoHours();
  ASSERT_NE(w, nullptr);
  struct Case {
    std::int16_t cursorSel, keyState;
    int moved;
  } cases[] = {
      {0, 0, 1}, {0, -128, 2}, {0, 1, 2}, {0, -127, 2},
      {1, 0, 2}, {1, 1, 1},    {1, -128, 2}, {1, -127, 2},
  };
  for (const Case& c : cases) {
    trendview::SetShiftKeyStateForTest([&c] { return c.keyState; });
    D().CursorSel = c.cursorSel;
    D().Cursor1Set = D().Cursor2Set = false;
    w->Picture1_MouseDown(1, 0, 1000, 100);
    EXPECT_EQ(D().Cursor1Set, c.moved == 1) << c.cursorSel << "/" << c.keyState;
    EXPECT_EQ(D().Cursor2Set, c.moved == 2) << c.cursorSel << "/" << c.keyState;
  }
  // The cursor change flips which cursor a plain press moves.
  trendview::SetShiftKeyStateForTest([] { return std::int16_t(0); });
  D().CursorSel = 0;
  trendview::mnuCursorChange_Click();
  EXPECT_EQ(D().CursorSel, 1);
  trendview::mnuCursorChange_Click();
  EXPECT_EQ(D().CursorSel, 0);
}

TEST_F(CursorToolsTest, AVerticalWindowCountsTimeFromItsTopEdge) {
  core::TrendHorizontal = false;
  TrendForm* w = OpenTwoHours();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->Horizontal());
  D().ViewStart = F + 1000;
  D().ViewEnd = F + 1600;
  D().PlotWidth = 6000;
  w->Picture1_MouseDown(1, 0, 100, 0);  // the top edge is ViewEnd, moved on to the next record
  EXPECT_EQ(D().Cursor1Time - F, 1610);
  w->Picture1_MouseDown(1, 0, 100, 3000);
  EXPECT_EQ(D().Cursor1Time - F, 1310);
}

TEST_F(CursorToolsTest, LabelsArePickedUpByPrecedenceAndDroppedIntoARow) {
  TrendForm* w = OpenTwoHours();
  ASSERT_NE(w, nullptr);
  AddAlarm(F + 600);
  AddFlag(F + 700, true, 5, "FLAG");
  // A press past the file's end moves no cursor and draws nothing, so the
  // boxes stand as set here: the alarm and the flag overlap.
  const double x = D().PlotWidth + 200;
  E().Alarms[1].Shown = true;
  E().Alarms[1].LabelBox = {static_cast<std::int32_t>(x) - 100, 500, static_cast<std::int32_t>(x) + 100, 700};
  D().FlagLabelLeft[1] = static_cast<std::int32_t>(x) - 50;
  D().FlagLabelTop[1] = 600;
  D().FlagLabelRight[1] = static_cast<std::int32_t>(x) + 50;
  D().FlagLabelBottom[1] = 800;
  w->Picture1_MouseDown(1, 0, x, 650);
  EXPECT_TRUE(w->picIvent->Visible());
  EXPECT_EQ(w->DragKind, 2);
  EXPECT_EQ(w->DragIndex, 1);
  EXPECT_EQ(w->picIvent->g().ForeColor, 0u);
  EXPECT_DOUBLE_EQ(w->picIvent->Left(), x - 50 + 50);
  // Only the alarm's part: the alarm, in red.
  w->picIvent->SetVisible(false);
  w->Picture1_MouseDown(1, 0, x, 520);
  EXPECT_EQ(w->DragKind, 0);
  EXPECT_EQ(w->picIvent->g().ForeColor, 255u);
  // A hidden label is never hit.
  w->picIvent->SetVisible(false);
  E().Alarms[1].Shown = false;
  w->Picture1_MouseDown(1, 0, x, 520);
  EXPECT_FALSE(w->picIvent->Visible());

  // Drops: row 10 at the top, 1 at the bottom.
  const double h = w->Picture1->Height();
  struct Drop {
    double y;
    int row;
  } drops[] = {{0, 10}, {h * 0.95, 1}, {h * 0.25, 8}, {-300, 10}};
  for (const Drop& c : drops) {
    D().Saved = true;
    w->DragKind = 2;
    w->DragIndex = 1;
    w->picIvent->SetVisible(true);
    w->Picture1_MouseUp(1, 0, 100, c.y);
    EXPECT_EQ(D().FlagRow[1], c.row) << c.y;
    EXPECT_FALSE(w->picIvent->Visible());
    EXPECT_FALSE(D().Saved) << c.y;
  }
}

TEST_F(CursorToolsTest, ALabelThatTheLastDrawingLeftOutCannotBePickedUp) {
  TrendForm* w = OpenTwoHours();
  ASSERT_NE(w, nullptr);
  AddFlag(F + 600, true, 5, "FLAG");
  w->Picture1->Cls();
  trend::TrendDraw(0, 3);
  const std::array<std::int32_t, 4> box{D().FlagLabelLeft[1], D().FlagLabelTop[1], D().FlagLabelRight[1], D().FlagLabelBottom[1]};
  ASSERT_LT(box[0], box[2]);  // drawn
  const double x = (box[0] + box[2]) / 2.0, y = (box[1] + box[3]) / 2.0;
  // The window moves past the flag; its label is not drawn any more.
  D().ViewStart = F + 3000;
  D().ViewEnd = F + 7190;
  trend::TrendRedrawAll();
  EXPECT_GT(D().FlagLabelLeft[1], D().FlagLabelRight[1]);
  w->Picture1_MouseDown(1, 0, x, y);
  EXPECT_FALSE(w->picIvent->Visible());
  // Marks switched off: the same.
  D().ViewStart = F;
  core::ShowFlag = false;
  trend::TrendRedrawAll();
  w->Picture1_MouseDown(1, 0, x, y);
  EXPECT_FALSE(w->picIvent->Visible());
  core::ShowFlag = true;
}

TEST_F(CursorToolsTest, EventSearchesStepThroughFlagsAlarmsAndMessages) {
  ASSERT_NE(OpenTwoHours(), nullptr);
  std::vector<std::pair<std::int32_t, std::int16_t>> selected;
  static std::vector<std::pair<std::int32_t, std::int16_t>>* log = nullptr;
  log = &selected;
  trendview::EventListSelectHook = [](std::int32_t row, std::int16_t tab) { log->push_back({row, tab}); };
  core::EventListOpen[1] = true;
  // Cursor 1 at 2:00 after the start; flags at 1:00 and 1:30, an alarm at
  // 1:30 and a message at 1:45.
  AddFlag(F + 3600);
  AddFlag(F + 5400);
  AddAlarm(F + 5400);
  AddMessage(F + 6300);
  D().Cursor1Set = true;
  D().Cursor1Time = F + 7190;
  D().CursorSel = 1;
  trendview::mnuEditAcasolLeft_Click();
  EXPECT_EQ(D().Cursor1Time - F, 6300);
  EXPECT_EQ(D().CursorSel, 0);
  trendview::mnuEditAcasolLeft_Click();
  EXPECT_EQ(D().Cursor1Time - F, 5400);  // the flag before the alarm of the same time
  trendview::mnuEditAcasolLeft_Click();
  EXPECT_EQ(D().Cursor1Time - F, 3600);
  trendview::mnuEditAcasolLeft_Click();
  EXPECT_EQ(D().Cursor1Time - F, 0);  // nothing before: the first record, the list untouched
  EXPECT_EQ(selected, (std::vector<std::pair<std::int32_t, std::int16_t>>{{1, 2}, {2, 3}, {1, 3}}));
  trendview::mnuEditAcasolRight_Click();
  EXPECT_EQ(D().Cursor1Time - F, 3600);

  // Off the record grid: back down to a record, forward up to the next one.
  AddAlarm(F + 4207);
  D().Cursor1Time = F + 4500;
  trendview::Casol_Left_Click(1);
  EXPECT_EQ(D().Cursor1Time - F, 4200);
  D().Cursor1Time = F + 4000;
  trendview::Casol_Right_Click(1);
  EXPECT_EQ(D().Cursor1Time - F, 4210);

  // Cursor 2 needs placing first.
  D().Cursor2Set = false;
  trendview::mnuEditBcasolRight_Click();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), core::UiText(11141));
  core::EventListOpen[1] = false;
  trendview::EventListSelectHook = nullptr;
}

TEST_F(CursorToolsTest, ZoomAndWholeFileKeepTheirLimits) {
  ASSERT_NE(OpenTwoHours(), nullptr);
  // Eleven periods may be halved (to five); five may not.
  D().ViewStart = F + 1000;
  D().ViewEnd = F + 1110;
  trendview::mnuTimeI_Click();
  EXPECT_EQ(D().ViewStart - F, 1000);
  EXPECT_EQ(D().ViewEnd - F, 1050);
  const std::size_t before = shown.size();
  trendview::mnuTimeI_Click();
  ASSERT_EQ(shown.size(), before + 1);
  EXPECT_EQ(shown.back(), core::UiText(11160));
  EXPECT_EQ(D().ViewEnd - F, 1050);
  // Doubling past the file span starts the window at the first record.
  D().ViewStart = F + 3000;
  D().ViewEnd = F + 7000;
  trendview::mnuTimeO_Click();
  EXPECT_EQ(D().ViewStart - F, 0);
  EXPECT_EQ(D().ViewEnd - F, 8000);  // the doubled span, past the last record
  // A window of a hundred files is as far as it goes.
  D().ViewStart = F;
  D().ViewEnd = F + 7190 * 100;
  trendview::mnuTimeO_Click();
  EXPECT_EQ(shown.back(), core::UiText(11161));
  trendview::mnuTimeAll_Click();
  EXPECT_EQ(D().ViewStart, core::FileRecArr[1].FirstTime);
  EXPECT_EQ(D().ViewEnd, core::FileRecArr[1].LastTime);
  // Between the cursors, in time order whichever is first.
  D().Cursor1Set = D().Cursor2Set = true;
  D().Cursor1Time = F + 2000;
  D().Cursor2Time = F + 500;
  trendview::subBetweenCursorView();
  EXPECT_EQ(D().ViewStart - F, 500);
  EXPECT_EQ(D().ViewEnd - F, 2000);
  D().Cursor2Time = F + 2000;
  trendview::subBetweenCursorView();
  EXPECT_EQ(shown.back(), core::UiText(11163));
  D().Cursor2Set = false;
  trendview::subBetweenCursorView();
  EXPECT_EQ(shown.back(), core::UiText(11164));
}

TEST_F(CursorToolsTest, FlagsAddedAtTheChosenCursorAndDeletedMarkTheWindowUnsaved) {
  ASSERT_NE(OpenTwoHours(), nullptr);
  D().Cursor1Set = D().Cursor2Set = true;
  D().Cursor1Time = F + 100;
  D().Cursor2Time = F + 200;
  D().CursorSel = 0;
  D().Saved = true;
  trendview::SetShiftKeyStateForTest([] { return std::int16_t(-128); });  // Shift held: cursor 2
  trendview::mnuEditMark_Click();
  ASSERT_EQ(D().FlagCount, 1);
  EXPECT_EQ(D().FlagTime[1] - F, 200);
  EXPECT_FALSE(D().FlagShown[1]);
  EXPECT_EQ(D().FlagRow[1], 9);
  EXPECT_FALSE(D().Saved);
  trendview::mnuEditMark_Click();  // a flag is there already
  EXPECT_EQ(D().FlagCount, 1);
  trendview::SetShiftKeyStateForTest([] { return std::int16_t(0); });
  trendview::mnuEditMark_Click();
  EXPECT_EQ(D().FlagCount, 2);
  EXPECT_EQ(D().FlagTime[2] - F, 100);

  D().Saved = true;
  trendview::mnuEditMarkDel_Click();
  EXPECT_EQ(D().FlagCount, 0);
  EXPECT_FALSE(D().Saved);
  D().Saved = true;
  trendview::mnuEditMarkDel_Click();  // nothing to delete: nothing changed
  EXPECT_TRUE(D().Saved);

  trendview::mnuEditKaxsoruDel_Click();
  EXPECT_FALSE(D().Cursor1Set);
  EXPECT_FALSE(D().Cursor2Set);
  EXPECT_EQ(D().Cursor1Time - F, 100);  // the times stay
  trendview::mnuEditMark_Click();  // no cursor: no flag
  EXPECT_EQ(D().FlagCount, 0);
}

TEST_F(CursorToolsTest, HourAndDayStepsMoveCursorOneInsideTheFile) {
  ASSERT_NE(OpenTwoHours(), nullptr);
  D().Cursor1Set = true;
  D().Cursor1Time = F + 1000;
  trendview::mnuEditCurJumpHlate_Click();
  EXPECT_EQ(D().Cursor1Time - F, 4600);
  trendview::mnuEditCurJumpDlate_Click();
  EXPECT_EQ(D().Cursor1Time, core::FileRecArr[1].LastTime);
  trendview::mnuEditCurJumpDago_Click();
  EXPECT_EQ(D().Cursor1Time, F);
  D().Cursor1Set = false;
  trendview::mnuEditCurJumpHago_Click();
  EXPECT_EQ(shown.back(), core::UiText(11140));
}

TEST_F(CursorToolsTest, ShadesSelectorsAndPenBoxes) {
  // Group 1: four channels, one of them a digital input.
  TrendForm* w = Open(Desc(200, {{1, 2, 3, 130}}, 3, 2));
  ASSERT_NE(w, nullptr);
  w->UpDown1->SetValue(3);
  EXPECT_EQ(D().GridColor, "12632256");
  w->UpDown1->SetValue(10);
  EXPECT_EQ(D().GridColor, "5263440");
  w->UpDown2->SetValue(1);
  EXPECT_EQ(D().BackColor, "14737632");
  EXPECT_EQ(w->Picture1->g().BackColor, 0xE0E0E0u);
  w->UpDown2->SetValue(0);
  EXPECT_EQ(D().BackColor, "16777215");

  // The selector of panel 0 names the channel and its place together.
  EXPECT_EQ(w->UpDown3[0]->Max(), 4);
  w->UpDown3[0]->SetValue(2);
  EXPECT_EQ(D().ScaleCh[0], "02");
  EXPECT_EQ(D().ScaleNo[0], "02");
  EXPECT_EQ(trendview::CurScaleNo, 0);
  w->UpDown3[0]->SetValue(4);
  EXPECT_EQ(D().ScaleCh[0], "02");  // digital input 2 (130)
  EXPECT_EQ(D().ScaleNo[0], "04");
  w->UpDown3[0]->SetValue(5);  // past the group: stays
  EXPECT_EQ(w->UpDown3[0]->Value(), 4);
  core::DispGroupRec& g = D().DispGroups[1];
  EXPECT_DOUBLE_EQ(w->Picture4->Top(), g.PenBase[4]);

  // Pens: all shown at load; a single pen can't be chosen while all are.
  w->chkAll->widget->setChecked(true);
  EXPECT_TRUE(g.AllShown);
  w->chkSingle->widget->setChecked(true);
  EXPECT_FALSE(w->chkSingle->widget->isChecked());
  w->chkAll->widget->setChecked(false);  // hides every pen
  EXPECT_FALSE(g.AllShown);
  for (int p = 1; p <= 4; ++p) EXPECT_FALSE(g.PenShown[p]) << p;
  w->chkSingle->widget->setChecked(true);  // the pen of panel 0 (place 4)
  EXPECT_TRUE(g.PenShown[4]);
  EXPECT_FALSE(g.PenShown[1]);
  w->UpDown3[0]->SetValue(1);  // panel 0 moves to a hidden pen: the box follows
  EXPECT_FALSE(w->chkSingle->widget->isChecked());
  w->chkAll->widget->setChecked(true);
  w->chkAll->widget->setChecked(false);
  w->chkSingle->widget->setChecked(true);
  w->chkSingle->widget->setChecked(false);
  EXPECT_FALSE(g.PenShown[1]);
  EXPECT_FALSE(g.AllShown);
  // Unchecking "all" once a single-pen change has cleared AllShown hides
  // nothing.
  w->chkAll->widget->setChecked(true);
  g.AllShown = false;
  w->chkAll->widget->setChecked(false);
  EXPECT_TRUE(g.PenShown[2]);
}

}  // namespace
}  // namespace tvtest
