// The trend window's life: opening a file, its groups and tabs, the scale
// panels, the group change, closing and the direction switch.
#include <QApplication>
#include <QMdiArea>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "shell/frmwait.h"
#include "shell/targets.h"
#include "trend/render.h"
#include "trendview/fixture.h"
#include "trendview/layout.h"
#include "trendview/state.h"

namespace tvtest {
namespace {

using trendview::TrendForm;

class TrendWindowTest : public TrendViewTest {};

TEST_F(TrendWindowTest, OpeningAFileMakesItsWindow) {
  // Groups 1, 2 and 5 empty; group 3 holds two channels and a digital input.
  TrendForm* w = Open(Desc(200, {{}, {}, {2, 3, 129}, {1}, {}, {1, 2}, {3}, {130}}));
  ASSERT_NE(w, nullptr);
  const std::string path = dir() + "/S0001.FDT";
  EXPECT_EQ(w->Caption(), core::UiText(19500).replace(QStringLiteral("@FileNumber@"), QStringLiteral("01")) +
                              QStringLiteral("[") + QString::fromStdString(path) + QStringLiteral("]"));
  EXPECT_EQ(w->Slot(), 1);
  EXPECT_TRUE(w->Horizontal());
  EXPECT_NE(dynamic_cast<trendview::frmTrend*>(w), nullptr);
  EXPECT_EQ(form->ChildFrameOf(w)->mdiArea(), form->mdiArea());
  EXPECT_EQ(core::MeasOpenCount, 1);
  EXPECT_TRUE(core::FileRecArr[1].InUse);

  // The tabs of the filled groups in order and the whole-file tab; each keeps
  // its key, the captions are the group's number and name.
  EXPECT_EQ(TabKeys(*w), (std::vector<std::string>{"G3", "G4", "G6", "G7", "G8", "G9"}));
  EXPECT_TRUE(w->TabStrip1->Caption(1).startsWith(QStringLiteral("3:GRP3")));
  EXPECT_EQ(w->TabStrip1->Caption(6), core::UiText(10604));
  const core::DisplayRec& d = core::DisplayRecArr[1];
  EXPECT_EQ(d.GroupNo, 3);
  EXPECT_EQ(d.DispGroups[1].GrpCount, 0);
  EXPECT_EQ(d.DispGroups[3].GrpCount, 3);
  EXPECT_EQ(d.DispGroups[9].GrpCount, 5);

  // Display state as the window loads it.
  EXPECT_EQ(d.ViewStart, core::FileRecArr[1].FirstTime);
  EXPECT_EQ(d.ViewEnd, core::FileRecArr[1].LastTime);
  EXPECT_EQ(d.ColWidth, 15);
  EXPECT_EQ(d.GridColor, "5263440");
  EXPECT_EQ(d.BackColor, "16777215");
  EXPECT_EQ(d.PenMode, 1);
  EXPECT_TRUE(d.Saved);
  EXPECT_FALSE(d.Cursor1Set);

  // One scale panel (View > 1 scale) on the group's first channel.
  EXPECT_EQ(d.DispGroups[3].ScaleCount, 1);
  EXPECT_TRUE(w->Picture3[0]->Visible());
  EXPECT_FALSE(w->Picture3[1]->Visible());
  EXPECT_EQ(d.ScaleCh[0], "02");
  EXPECT_EQ(d.ScaleNo[0], "01");
  EXPECT_EQ(w->UpDown3[0]->Max(), 3);
  // The whole file fits the window: the bar cannot scroll.
  EXPECT_EQ(w->HScroll1->Max(), 0);
  EXPECT_EQ(w->HScroll1->Value(), 0);
}

TEST_F(TrendWindowTest, ChoosingATabShowsItsGroup) {
  TrendForm* w = Open(Desc(200, {{}, {}, {2, 3, 129}, {1}, {}, {1, 2}, {3, 1, 2}, {130}}));
  ASSERT_NE(w, nullptr);
  core::ActiveTrend = true;
  w->TabStrip1->SetSelectedItem(4);  // "G7"
  const core::DisplayRec& d = core::DisplayRecArr[1];
  EXPECT_EQ(d.GroupNo, 7);
  EXPECT_EQ(d.ScaleCh[0], "03");
  EXPECT_EQ(w->UpDown3[0]->Max(), 3);
  EXPECT_FALSE(w->GroupChanging);
  w->TabStrip1->SetSelectedItem(6);  // "G9": every channel
  EXPECT_EQ(d.GroupNo, 9);
  EXPECT_EQ(w->UpDown3[0]->Max(), 5);
}

// A companion window of the slot that records the tabs selected on it.
class FakeView : public QWidget, public trendview::TabbedView {
 public:
  void SelectTabByCode(std::int16_t index) override { selected.push_back(index); }
  std::vector<int> selected;
};

TEST_F(TrendWindowTest, ATabChosenInTheTrendMovesTheCompanionsOnly) {
  TrendForm* w = Open(Desc(200, {{}, {1}, {2}, {3}}));
  ASSERT_NE(w, nullptr);
  FakeView instant, stats;
  core::InstantOpen[1] = core::CurDataOpen[1] = true;
  core::InstantForm[1] = &instant;
  core::CurDataForm[1] = &stats;
  core::ActiveTrend = true;
  w->TabStrip1->SetSelectedItem(3);  // "G4", tab 3 among the filled groups
  EXPECT_EQ(instant.selected, std::vector<int>{3});
  EXPECT_EQ(stats.selected, std::vector<int>{3});
  // A change made in a companion (the trend is not the active kind) sets the
  // group itself and is not passed back.
  core::ActiveTrend = false;
  core::DisplayRecArr[1].GroupNo = 2;
  w->TabStrip1->SetSelectedItem(1);
  EXPECT_EQ(core::DisplayRecArr[1].GroupNo, 2);
  EXPECT_EQ(instant.selected.size(), 1u);
  core::InstantOpen[1] = core::CurDataOpen[1] = false;
  core::InstantForm[1] = core::CurDataForm[1] = nullptr;
}

TEST_F(TrendWindowTest, GroupsOfTheWindow) {
  // Members in places 1, 4 and 10 of group 1.
  zvtest::MeasDesc desc = Desc(50, {{3, 0, 0, 129, 0, 0, 0, 0, 0, 1}});
  TrendForm* w = Open(desc);
  ASSERT_NE(w, nullptr);
  const core::DisplayRec& d = core::DisplayRecArr[1];
  const core::DispGroupRec& g1 = d.DispGroups[1];
  EXPECT_EQ(g1.GrpCount, 3);
  EXPECT_EQ(trend::GetGroupSlot(2), 4);
  EXPECT_EQ(g1.GrpCh[4], 129);
  EXPECT_EQ(g1.GrpPos[4], 4);  // after the three analog channels
  EXPECT_FALSE(g1.PenShown[2]);
  EXPECT_EQ(g1.GrpPos[2], 0);
  EXPECT_TRUE(g1.PenShown[10]);
  EXPECT_EQ(g1.PenSpan[1], 3250);
  EXPECT_EQ(g1.PenBase[1], 516);
  EXPECT_TRUE(g1.AllShown);
  // Group 9: the analog channels in file order, then the inputs as n + 128.
  const core::DispGroupRec& g9 = d.DispGroups[9];
  const std::vector<int> chs = {1, 2, 3, 129, 130};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(g9.GrpCh[i], chs[i - 1]) << i;
    EXPECT_EQ(g9.GrpPos[i], i) << i;
    EXPECT_TRUE(g9.PenShown[i]) << i;
  }
  // The pen colour is the channel's colour number turned into RGB text.
  trend::subColorSet(core::FileRecArr[1].Channels[3].ColorNo);
  EXPECT_EQ(g1.PenColor[1], core::PenColorStr[1]);
}

TEST_F(TrendWindowTest, AllGroupsEmptyLeavesOnlyTheWholeFileTab) {
  // The loader refuses such a file; the window copes with it all the same.
  core::CurFileNo = 2;
  core::FileRec& f = core::FileRecArr[2];
  f.AnalogCount = 1;
  f.TotalChannels = 1;
  f.Channels.resize(2);
  f.Channels[1].ChNo = 5;
  f.Channels[1].ColorNo = 1;
  f.FirstTime = 1000;
  f.LastTime = 1099;
  f.RecCount = 100;
  f.InUse = true;
  core::SamplePeriod[2] = 1;
  QWidget* created = shell::targets::CreateTrendWindow(2, QStringLiteral("T"));
  auto* w = dynamic_cast<TrendForm*>(created);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TabKeys(*w), std::vector<std::string>{"G9"});
  EXPECT_EQ(core::DisplayRecArr[2].GroupNo, 9);
  EXPECT_EQ(core::DisplayRecArr[2].ScaleCh[0], "05");
}

TEST_F(TrendWindowTest, ScalePanelChannels) {
  TrendForm* w = Open(Desc(50, {{1, 2}, {1, 2, 3}}));
  ASSERT_NE(w, nullptr);
  const core::DisplayRec& d = core::DisplayRecArr[1];
  form->mnuViewScale_Click(3);
  core::CurFileNo = 1;
  // Two channels: panel 0 on channel 1, panel 1 on channel 2.
  w->TGroupChange();
  EXPECT_EQ(d.DispGroups[1].ScaleCount, 2);
  EXPECT_EQ(w->UpDown3[0]->Value(), 1);
  EXPECT_EQ(w->UpDown3[1]->Value(), 2);
  EXPECT_EQ(d.ScaleCh[1], "02");
  EXPECT_EQ(d.ScaleNo[1], "02");
  EXPECT_FALSE(w->Picture3[2]->Visible());
  // Three channels: channel 3 in panel 2.
  core::ActiveTrend = true;
  w->TabStrip1->SetSelectedItem(2);
  EXPECT_EQ(d.GroupNo, 2);
  EXPECT_EQ(w->UpDown3[2]->Value(), 3);
  EXPECT_TRUE(w->Picture3[2]->Visible());
  // Panel 0 on channel 2: panel 1 takes channel 1, panel 2 channel 3.
  w->UpDown3[0]->SetValue(2);
  trendview::subScaleChInit(0);
  EXPECT_EQ(w->UpDown3[1]->Value(), 1);
  EXPECT_EQ(w->UpDown3[2]->Value(), 3);
  // Panel 0 on 3 and panel 1 on 1: panel 2 takes channel 2.
  w->UpDown3[0]->SetValue(3);
  w->UpDown3[1]->SetValue(1);
  trendview::subScaleChInit(1);
  EXPECT_EQ(w->UpDown3[1]->Value(), 1);
  EXPECT_EQ(w->UpDown3[2]->Value(), 2);
  EXPECT_EQ(d.ScaleCh[2], "02");
}

TEST_F(TrendWindowTest, PenModeButtonToggles) {
  TrendForm* w = Open(Desc(50, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  w->Command1_Click();
  EXPECT_EQ(core::DisplayRecArr[1].PenMode, 2);
  EXPECT_EQ(w->Command1->widget->text(), QStringLiteral("A"));
  w->Command1_Click();
  EXPECT_EQ(core::DisplayRecArr[1].PenMode, 1);
  EXPECT_EQ(w->Command1->widget->text(), QStringLiteral("M"));
}

TEST_F(TrendWindowTest, WindowsKeepTheirOwnSlots) {
  TrendForm* a = Open(Desc(50, {{1, 2}}), "S0001.FDT");
  TrendForm* b = Open(Desc(50, {{1, 2}}), "S0002.FDT");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Slot(), 1);
  EXPECT_EQ(b->Slot(), 2);
  // The caption is for display: changing it does not move the window.
  a->SetCaption(QStringLiteral("x"));
  core::CurFileNo = 2;
  a->subSetCurFileFromCaption();
  EXPECT_EQ(core::CurFileNo, 1);
  // Activating a window makes its slot current.
  core::CurFileNo = 5;
  form->mdiArea()->setActiveSubWindow(form->ChildFrameOf(a));
  Flush();
  EXPECT_EQ(core::CurFileNo, 1);
  core::CurFileNo = 5;
  form->mdiArea()->setActiveSubWindow(form->ChildFrameOf(b));
  Flush();
  EXPECT_EQ(core::CurFileNo, 2);
  EXPECT_TRUE(core::ActiveTrend);
  EXPECT_TRUE(trendview::TrendResizeEnabled);
}

TEST_F(TrendWindowTest, TheScrollBarMovesTheWindow) {
  TrendForm* w = Open(Desc(10000, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  core::DisplayRec& d = core::DisplayRecArr[1];
  const std::int32_t first = core::FileRecArr[1].FirstTime;
  // The whole file is shown: a change of the bar does nothing.
  w->HScroll1->SetValue(3);
  EXPECT_EQ(d.ViewStart, first);
  w->HScroll1->SetValue(0);
  // A window of 1,001 records at the start.
  d.ViewEnd = d.ViewStart + 1000;
  trend::TrendRedrawAll();
  ASSERT_EQ(w->HScroll1->Max(), 36);
  EXPECT_EQ(w->HScroll1->Value(), 0);
  // One arrow step moves a quarter of the window.
  w->HScroll1->SetValue(1);
  EXPECT_EQ(d.ViewStart, first + 250);
  EXPECT_EQ(d.ViewEnd, first + 1250);
  EXPECT_EQ(d.LastScroll, w->HScroll1->Value());
  EXPECT_FALSE(d.Drawing);
  // A change while a redraw runs is the redraw's own.
  d.Drawing = true;
  w->HScroll1->SetValue(20);
  EXPECT_EQ(d.ViewStart, first + 250);
  d.Drawing = false;
}

// ---- Closing ------------------------------------------------------------------

TEST_F(TrendWindowTest, ClosingFreesTheSlot) {
  TrendForm* w = Open(Desc(50, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  QPointer<TrendForm> alive(w);
  EXPECT_TRUE(form->ChildFrameOf(w)->close());
  Flush();
  EXPECT_EQ(asked, 0);  // saved conditions: no question
  EXPECT_TRUE(alive.isNull());
  EXPECT_FALSE(core::FileRecArr[1].InUse);
  EXPECT_EQ(core::MeasOpenCount, 0);
  EXPECT_EQ(core::DisplayRecArr[1].TrendForm, nullptr);
  EXPECT_EQ(core::DisplayRecArr[1].FlagCount, 0);
  EXPECT_TRUE(core::DisplayRecArr[1].PlotData.Empty());
}

TEST_F(TrendWindowTest, ClosingDeletesTheSlotsWorkFiles) {
  TrendForm* a = Open(Desc(500, {{1, 2}}), "S0001.FDT");
  TrendForm* b = Open(Desc(500, {{1, 2}}), "S0002.FDT");
  ASSERT_TRUE(a && b);
  auto files = [this](int slot) {
    return QDir(QString::fromStdString(dir()))
        .entryList({QStringLiteral("Operation_%1_*.OPL").arg(slot)}, QDir::Files)
        .size();
  };
  ASSERT_GT(files(1), 0);
  ASSERT_GT(files(2), 0);
  form->ChildFrameOf(a)->close();
  Flush();
  EXPECT_EQ(files(1), 0);
  EXPECT_GT(files(2), 0);  // the other slot's stay
  // The freed slot takes the next file.
  TrendForm* c = Open(Desc(500, {{1, 2}}), "S0003.FDT");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Slot(), 1);
}

TEST_F(TrendWindowTest, UnsavedConditionsAreAskedFor) {
  TrendForm* w = Open(Desc(50, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  const std::string flagFile = dir() + "/F0001.FDT";
  const QString question = core::ReplacePlaceholder(core::UiText(19503), QStringLiteral("@FileName@"),
                                                    platform::FromCp932(core::FileRecArr[1].HdrFileName).trimmed());

  // Cancel keeps the window, the slot and the unsaved state.
  core::DisplayRecArr[1].Saved = false;
  answers = {platform::vbCancel};
  EXPECT_FALSE(form->ChildFrameOf(w)->close());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], question);
  EXPECT_TRUE(core::FileRecArr[1].InUse);
  EXPECT_FALSE(core::DisplayRecArr[1].Saved);

  // No closes without writing.
  answers = {platform::vbNo};
  QPointer<TrendForm> alive(w);
  EXPECT_TRUE(form->ChildFrameOf(w)->close());
  Flush();
  EXPECT_TRUE(alive.isNull());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(flagFile)));
  EXPECT_FALSE(core::FileRecArr[1].InUse);
}

TEST_F(TrendWindowTest, YesWritesTheFlagFileBeforeClosing) {
  TrendForm* w = Open(Desc(50, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  core::DisplayRecArr[1].Saved = false;
  answers = {platform::vbYes};
  EXPECT_TRUE(form->ChildFrameOf(w)->close());
  Flush();
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir() + "/F0001.FDT")));
  EXPECT_TRUE(core::DisplayRecArr[1].Saved);
  EXPECT_FALSE(core::FileRecArr[1].InUse);
}

TEST_F(TrendWindowTest, AFailedFlagWriteKeepsTheWindowOpen) {
  TrendForm* w = Open(Desc(50, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  core::DisplayRecArr[1].Saved = false;
  // The flag file cannot be written where a folder of its name stands.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir() + "/F0001.FDT")));
  answers = {platform::vbYes, platform::vbOK};
  EXPECT_FALSE(form->ChildFrameOf(w)->close());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], core::UiText(11107));
  EXPECT_FALSE(core::DisplayRecArr[1].Saved);
  EXPECT_TRUE(core::FileRecArr[1].InUse);
  EXPECT_EQ(core::MeasOpenCount, 1);
}

TEST_F(TrendWindowTest, ClosingClosesTheSlotsViewWindows) {
  TrendForm* w = Open(Desc(50, {{1, 2}}));
  ASSERT_NE(w, nullptr);
  auto* view = new QWidget;
  QMdiSubWindow* sub = form->AddChild(view);
  view->show();
  core::InstantOpen[1] = true;
  core::InstantForm[1] = view;
  QPointer<QMdiSubWindow> viewAlive(sub);
  EXPECT_TRUE(form->ChildFrameOf(w)->close());
  Flush();
  EXPECT_TRUE(viewAlive.isNull());
}

int g_detailCloses = 0;

TEST_F(TrendWindowTest, TheLastWindowClosesTheDetailDialog) {
  TrendForm* a = Open(Desc(50, {{1, 2}}), "S0001.FDT");
  TrendForm* b = Open(Desc(50, {{1, 2}}), "S0002.FDT");
  ASSERT_TRUE(a && b);
  g_detailCloses = 0;
  trendview::DetailCloseHook = [] { ++g_detailCloses; };
  core::DetailOpen = true;
  form->ChildFrameOf(a)->close();
  EXPECT_EQ(g_detailCloses, 0);
  form->ChildFrameOf(b)->close();
  EXPECT_EQ(g_detailCloses, 1);
  trendview::DetailCloseHook = nullptr;
  core::DetailOpen = false;
}

TEST_F(TrendWindowTest, SwitchingTheDirectionRebuildsEveryWindowWithoutAsking) {
  TrendForm* a = Open(Desc(50, {{}, {1, 2}}), "S0001.FDT");
  TrendForm* b = Open(Desc(80, {{1, 2}}), "S0002.FDT");
  ASSERT_TRUE(a && b);
  const QString captionA = a->Caption();
  core::DisplayRec& d1 = core::DisplayRecArr[1];
  d1.Saved = false;
  d1.Cursor1Set = true;
  d1.Cursor1Time = d1.ViewStart + 3;
  d1.GroupNo = 9;
  d1.ViewStart += 10;
  form->mnuViewTrendVer_Click();
  Flush();
  EXPECT_EQ(asked, 0);
  auto* v1 = dynamic_cast<trendview::frmTrend2*>(trendview::TrendFormOf(1));
  auto* v2 = dynamic_cast<trendview::frmTrend2*>(trendview::TrendFormOf(2));
  ASSERT_TRUE(v1 && v2);
  EXPECT_EQ(v1->Caption(), captionA);
  EXPECT_EQ(form->mdiArea()->subWindowList().size(), 2);
  EXPECT_TRUE(v1->isVisible());
  EXPECT_TRUE(v2->isVisible());
  // Cursors and Saved kept; the whole file again, on the first filled group.
  EXPECT_FALSE(d1.Saved);
  EXPECT_TRUE(d1.Cursor1Set);
  EXPECT_EQ(d1.ViewStart, core::FileRecArr[1].FirstTime);
  EXPECT_EQ(d1.GroupNo, 2);
  EXPECT_EQ(d1.DispGroups[2].PenSpan[1], 3200);
  EXPECT_EQ(core::MeasOpenCount, 2);
  EXPECT_TRUE(core::FileRecArr[1].InUse);
  EXPECT_TRUE(core::FileRecArr[2].InUse);
}

// ---- Closing in an unusual order ------------------------------------------------

TEST_F(TrendWindowTest, ExitAsksEachWindowAndCancelStopsIt) {
  TrendForm* a = Open(Desc(50, {{1, 2}}), "S0001.FDT");
  TrendForm* b = Open(Desc(50, {{1, 2}}), "S0002.FDT");
  TrendForm* c = Open(Desc(50, {{1, 2}}), "S0003.FDT");
  ASSERT_TRUE(a && b && c);
  core::DisplayRecArr[2].Saved = false;
  core::DisplayRecArr[3].Saved = false;
  // Slot 1 closes, slot 2's question is cancelled: the exit stops there.
  answers = {platform::vbCancel};
  EXPECT_FALSE(form->close());
  Flush();
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(core::FileRecArr[1].InUse);
  EXPECT_TRUE(core::FileRecArr[2].InUse);
  EXPECT_TRUE(core::FileRecArr[3].InUse);
  EXPECT_FALSE(core::DisplayRecArr[2].Saved);
  EXPECT_EQ(core::MeasOpenCount, 2);
  EXPECT_EQ(form->mdiArea()->subWindowList().size(), 2);
  EXPECT_TRUE(core::FileRecArr[core::CurFileNo].InUse);
  // The window the user works in is the current one again.
  auto* active = dynamic_cast<TrendForm*>(form->ActiveForm());
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(core::CurFileNo, active->Slot());

  // No for slot 2, Yes for slot 3: every slot freed, then the end.
  answers = {platform::vbNo, platform::vbYes};
  EXPECT_TRUE(form->close());
  Flush();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(ends, 1);
  for (int s = 1; s <= 3; ++s) EXPECT_FALSE(core::FileRecArr[s].InUse) << s;
  EXPECT_EQ(core::MeasOpenCount, 0);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir() + "/F0002.FDT")));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir() + "/F0003.FDT")));
}

TEST_F(TrendWindowTest, ClosingAWindowLeavesAnOpenSlotCurrent) {
  TrendForm* a = Open(Desc(50, {{1, 2}}), "S0001.FDT");
  TrendForm* b = Open(Desc(50, {{1, 2}}), "S0002.FDT");
  TrendForm* c = Open(Desc(50, {{1, 2}}), "S0003.FDT");
  ASSERT_TRUE(a && b && c);
  for (TrendForm* w : {c, a}) {
    form->mdiArea()->setActiveSubWindow(form->ChildFrameOf(w));
    Flush();
    EXPECT_EQ(core::CurFileNo, w->Slot());
    form->ChildFrameOf(w)->close();
    Flush();
    EXPECT_TRUE(core::FileRecArr[core::CurFileNo].InUse) << core::CurFileNo;
  }
  EXPECT_EQ(core::CurFileNo, 2);
}

TEST_F(TrendWindowTest, SwitchingWithAMaximizedWindowAndAClosedSlot) {
  TrendForm* a = Open(Desc(50, {{1, 2}}), "S0001.FDT");
  TrendForm* b = Open(Desc(50, {{1, 2}}), "S0002.FDT");
  TrendForm* c = Open(Desc(50, {{1, 2}}), "S0003.FDT");
  ASSERT_TRUE(a && b && c);
  form->ChildFrameOf(b)->close();
  Flush();
  form->ChildFrameOf(a)->showMaximized();
  Flush();
  form->mnuViewTrendVer_Click();
  Flush();
  form->mnuViewTrendHori_Click();
  Flush();
  EXPECT_EQ(asked, 0);
  EXPECT_NE(trendview::TrendFormOf(1), nullptr);
  EXPECT_EQ(trendview::TrendFormOf(2), nullptr);
  EXPECT_NE(trendview::TrendFormOf(3), nullptr);
  EXPECT_EQ(form->mdiArea()->subWindowList().size(), 2);
  EXPECT_EQ(core::MeasOpenCount, 2);
  EXPECT_TRUE(core::FileRecArr[core::CurFileNo].InUse);
}

TEST_F(TrendWindowTest, ExitDuringARetrievalClosesTheWindowsBeforeWaiting) {
  TrendForm* a = Open(Desc(50, {{1, 2}}), "S0001.FDT");
  TrendForm* b = Open(Desc(50, {{1, 2}}), "S0002.FDT");
  ASSERT_TRUE(a && b);
  core::DisplayRecArr[2].Saved = false;
  core::AutoFtpBusy = true;
  // Cancel in the question stops the exit before the wait window.
  answers = {platform::vbCancel};
  EXPECT_FALSE(form->close());
  Flush();
  EXPECT_EQ(form->WaitForm(), nullptr);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(core::FileRecArr[2].InUse);

  answers = {platform::vbNo};
  EXPECT_FALSE(form->close());
  Flush();
  ASSERT_NE(form->WaitForm(), nullptr);
  EXPECT_FALSE(core::FileRecArr[1].InUse);
  EXPECT_FALSE(core::FileRecArr[2].InUse);
  EXPECT_EQ(core::MeasOpenCount, 0);
  form->WaitForm()->cmdCancel->click();
  Flush();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(ends, 0);
  core::AutoFtpBusy = false;
}

}  // namespace
}  // namespace tvtest
