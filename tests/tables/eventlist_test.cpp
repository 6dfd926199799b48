// The alarm, message and flag list beside a trend and its display settings
// dialog, on record files written by the fixture writers and opened as the
// user opens them.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "tables/frmeventlist.h"
#include "tables/frmeventset.h"
#include "trendview/commands.h"
#include "trendview/fixture.h"
#include "trendview/state.h"

namespace tvtest {
namespace {

using tables::frmEventlist;
using tables::frmEventSet;

constexpr std::int64_t kStart = 1714550400;  // 2024/05/01 08:00:00

std::string Sjis(const char* utf8) { return platform::ToCp932(QString::fromUtf8(utf8)); }

class EventListTest : public TrendViewTest {
 protected:
  void TearDown() override {
    platform::SetModalHandler({});
    TrendViewTest::TearDown();
  }

  // 720 records 10 s apart, with three alarms (the last with an action code
  // and an occurrence value that have no text), two messages and two flags.
  trendview::TrendForm* OpenWithEvents(const std::string& digits = "0001", bool events = true) {
    if (events) {
      std::vector<zvtest::EventDesc> ev = {
          {kStart + 100, 'A', 1, 1, 1, 1, ""},
          {kStart + 205, 'A', 2, 2, 4, 0, ""},
          {kStart + 300, 'A', 3, 4, 7, 2, ""},
          {kStart + 400, 'M', 0, 0, 0, 0, Sjis("運転開始")},
          {kStart + 500, 'M', 0, 0, 0, 0, "STOP"},
      };
      EXPECT_TRUE(zvtest::WriteEventFile(dir() + "/A" + digits + ".FDT", ev, true));
      std::vector<zvtest::FlagDesc> fl = {
          {kStart + 100, 'A', true, 4, ""},   {kStart + 205, 'A', false, 2, ""}, {kStart + 300, 'A', false, 2, ""},
          {kStart + 400, 'M', true, 6, ""},   {kStart + 500, 'M', false, 5, ""},
          {kStart + 600, 'F', true, 3, Sjis("点検")}, {kStart + 700, 'F', false, 9, "CHECK"},
      };
      EXPECT_TRUE(zvtest::WriteFlagFile(dir() + "/F" + digits + ".FDT", fl));
    }
    return Open(Desc(720, {{1, 2, 3}}, 3, 0, 4), "S" + digits + ".FDT");
  }

  // Window > alarm/message/flag list on the current slot.
  frmEventlist* OpenList() {
    form->mnuWindowAramu->trigger();
    Flush();
    return tables::EventListOf(core::CurFileNo);
  }

  static QStringList Row(const platform::FlexGrid& g, int r) {
    QStringList out;
    for (int c = 0; c < g.Cols(); ++c) out << g.TextMatrix(r, c);
    return out;
  }

  core::DisplayRec& D(int slot = 1) { return core::DisplayRecArr[slot]; }
  core::EventListRec& E(int slot = 1) { return core::EventListRecArr[slot]; }
};

TEST_F(EventListTest, EachTabListsItsKindWithItsColumnsAndTexts) {
  ASSERT_NE(OpenWithEvents(), nullptr);
  ASSERT_TRUE(form->mnuWindowAramu->isEnabled());
  ASSERT_TRUE(form->Buttons[14].action->isEnabled());
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  platform::FlexGrid& g = *w->MSFlexGrid1;
  EXPECT_TRUE(core::EventListOpen[1]);
  EXPECT_EQ(core::EventTab[1], 1);
  EXPECT_EQ(w->TabStrip1->Caption(1), core::UiText(19034));
  EXPECT_EQ(w->cmdSetting->text(), core::UiText(11007));

  struct Case {
    int tab;
    QStringList header;
    std::vector<int> widths;
    std::vector<QStringList> rows;
  } cases[] = {
      {1,
       {"発生/解除時刻", "ﾁｬﾈﾙ№", "ｱﾗｰﾑ№", "警報動作", "発生/解除", "表示", "表示位置"},
       {2200, 1200, 1200, 1200, 1200, 1000, 1500},
       {{"2024/05/01 08:01:40", "1", "1", "H", "発生", "ON", "4"},
        {"2024/05/01 08:03:25", "2", "2", "DL", "解除", "OFF", "2"},
        {"2024/05/01 08:05:00", "3", "4", "", "", "OFF", "2"}}},
      {2,
       {"発生/解除時刻", "メッセージ", "表示", "表示位置"},
       {2200, 5500, 1000, 1500},
       {{"2024/05/01 08:06:40", "運転開始", "ON", "6"}, {"2024/05/01 08:08:20", "STOP", "OFF", "5"}}},
      {3,
       {"設定時刻", "メッセージ", "表示", "表示位置"},
       {2200, 3000, 1000, 1500},
       {{"2024/05/01 08:10:00", "点検", "ON", "3"}, {"2024/05/01 08:11:40", "CHECK", "OFF", "9"}}},
  };
  // The first case is what the window shows as it opens: its preset tab is
  // the selected one, and the table is built all the same.
  for (const Case& c : cases) {
    if (c.tab != 1) w->TabStrip1->SetSelectedItem(c.tab);
    EXPECT_EQ(core::EventTab[1], c.tab);
    ASSERT_EQ(g.Cols(), c.header.size()) << c.tab;
    ASSERT_EQ(g.Rows(), static_cast<int>(c.rows.size()) + 1) << c.tab;
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(Row(g, 0), c.header) << c.tab;
    for (int col = 0; col < g.Cols(); ++col) {
      EXPECT_EQ(g.ColWidth(col), c.widths[col]) << c.tab << " col " << col;
      EXPECT_EQ(g.ColAlignment(col), Qt::AlignCenter);
    }
    for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(Row(g, static_cast<int>(r) + 1), c.rows[r]) << c.tab;
    // Row 1 selected across the whole row, and recorded for the copy.
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.RowSel(), 1);
    EXPECT_EQ(g.Col(), g.Cols() - 1);
    EXPECT_EQ(g.ColSel(), 0);
    EXPECT_TRUE(g.HighLight());
    EXPECT_EQ(w->Copy.SelRow, 1);
  }

  // The user's date format reaches the time column.
  core::DateFormat = 2;
  w->SelectTabByCode(1);
  EXPECT_EQ(g.TextMatrix(1, 0), "01/05/2024 08:01:40");
  core::DateFormat = 1;
}

TEST_F(EventListTest, TheTrendDirectionRebuildsTheListOnItsTab) {
  ASSERT_NE(OpenWithEvents(), nullptr);
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  w->TabStrip1->SetSelectedItem(2);
  EXPECT_EQ(w->MSFlexGrid1->TextMatrix(0, 3), core::UiText(19030));
  E().Messages[2].Shown = true;  // the list does not watch the records
  EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 2), "OFF");
  form->mnuViewTrendVer_Click();
  Flush();
  ASSERT_EQ(tables::EventListOf(1), w);
  EXPECT_EQ(core::EventTab[1], 2);
  EXPECT_EQ(w->MSFlexGrid1->Cols(), 4);
  EXPECT_EQ(w->MSFlexGrid1->TextMatrix(0, 3), core::UiText(19039));
  EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 2), "ON");
  EXPECT_EQ(w->MSFlexGrid1->Row(), 1);
}

TEST_F(EventListTest, AnEmptyListShowsItsHeaderAloneAndOffersNoSettings) {
  ASSERT_NE(OpenWithEvents("0001", false), nullptr);
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  platform::FlexGrid& g = *w->MSFlexGrid1;
  EXPECT_EQ(g.Rows(), 1);
  EXPECT_FALSE(g.HighLight());
  int dialogs = 0;
  platform::SetModalHandler([&](QDialog&) { ++dialogs; });
  w->cmdSetting_Click();
  EXPECT_EQ(dialogs, 0);
  // Double clicks on nothing move nothing.
  D().Cursor1Set = true;
  D().Cursor1Time = static_cast<std::int32_t>(kStart + 50);
  w->MSFlexGrid1_DblClick();
  EXPECT_EQ(D().Cursor1Time, kStart + 50);
  // Ctrl+C and the copy menu copy the header line alone.
  w->Copy.KeyDown(17);
  w->Copy.KeyDown(67);
  platform::ClipboardSetText("before");
  emit g.KeyUp(67, 2);
  EXPECT_EQ(platform::ClipboardText(), "発生/解除時刻\tﾁｬﾈﾙ№\tｱﾗｰﾑ№\t警報動作\t発生/解除\t表示\t表示位置\t\r");
  platform::ClipboardSetText("before");
  form->mnuCopyEventTi->trigger();
  EXPECT_EQ(platform::ClipboardText(), "発生/解除時刻\tﾁｬﾈﾙ№\tｱﾗｰﾑ№\t警報動作\t発生/解除\t表示\t表示位置\t\r");
  // A second Window command finds the list open.
  form->mnuWindowAramu->trigger();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), core::UiText(11175));
}

TEST_F(EventListTest, ADoubleClickMovesTheCursorThatShiftAndTheSetCursorsChoose) {
  ASSERT_NE(OpenWithEvents(), nullptr);
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  const std::int32_t none = static_cast<std::int32_t>(kStart + 7000);
  struct Case {
    bool c1, c2;
    std::int16_t sel, shift;
    int expected;  // 1, 2 or 0 (no cursor moves)
  } cases[] = {
      {true, true, 0, 0, 1},        // Shift as CursorSel: cursor 1
      {true, true, 0, -128, 2},     // Shift down: the other one
      {false, true, 0, 0, 2},       // only cursor 2 set: it moves though Shift says 1
      {true, false, 1, 0, 1},       // Shift says 2, but only cursor 1 is set
      {true, true, 0, 1, 2},        // Shift up but toggled differs from CursorSel 0
      {true, true, 1, 1, 1},        // ... and equals CursorSel 1
      {false, false, 0, 0, 0},      // no cursor: the entry is selected, nothing moves
  };
  for (const Case& c : cases) {
    D().Cursor1Set = c.c1;
    D().Cursor2Set = c.c2;
    D().Cursor1Time = D().Cursor2Time = none;
    D().CursorSel = c.sel;
    trendview::SetShiftKeyStateForTest([&c] { return c.shift; });
    w->MSFlexGrid1->SetRow(2);  // alarm 2 at 08:03:25 goes to the record at 08:03:20
    w->MSFlexGrid1_DblClick();
    EXPECT_EQ(D().Cursor1Time - kStart, c.expected == 1 ? 200 : none - kStart) << c.c1 << c.c2 << c.sel << c.shift;
    EXPECT_EQ(D().Cursor2Time - kStart, c.expected == 2 ? 200 : none - kStart) << c.c1 << c.c2 << c.sel << c.shift;
    EXPECT_EQ(w->MSFlexGrid1->Row(), 2);
    EXPECT_EQ(w->MSFlexGrid1->ColSel(), 0);
    EXPECT_EQ(w->Copy.SelRow, 2);
  }
  // A flag far along the file recentres the trend on it.
  D().Cursor1Set = true;
  D().CursorSel = 0;
  trendview::SetShiftKeyStateForTest([] { return std::int16_t(0); });
  D().ViewStart = static_cast<std::int32_t>(kStart + 6000);
  D().ViewEnd = static_cast<std::int32_t>(kStart + 7000);
  w->TabStrip1->SetSelectedItem(3);
  w->MSFlexGrid1->SetRow(2);
  w->MSFlexGrid1_DblClick();
  EXPECT_EQ(D().Cursor1Time - kStart, 700);
  EXPECT_LE(D().ViewStart - kStart, 700);
  EXPECT_GE(D().ViewEnd - kStart, 700);
}

TEST_F(EventListTest, CursorSearchesSelectTheEntryTheyFindOnItsTab) {
  ASSERT_NE(OpenWithEvents(), nullptr);
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  platform::FlexGrid& g = *w->MSFlexGrid1;
  D().Cursor1Set = true;
  D().Cursor1Time = static_cast<std::int32_t>(kStart);
  struct Step {
    int cursor;  // relative to the start
    int tab, row;
  } steps[] = {{100, 1, 1}, {210, 1, 2}, {300, 1, 3}, {400, 2, 1}, {500, 2, 2}, {600, 3, 1}, {700, 3, 2}};
  for (const Step& s : steps) {
    g.SetHighLight(false);
    trendview::mnuEditAcasolRight_Click();
    EXPECT_EQ(D().Cursor1Time - kStart, s.cursor);
    EXPECT_EQ(w->TabStrip1->SelectedItem(), s.tab) << s.cursor;
    EXPECT_EQ(core::EventTab[1], s.tab) << s.cursor;
    EXPECT_EQ(g.Cols(), s.tab == 1 ? 7 : 4);
    EXPECT_EQ(g.Row(), s.row) << s.cursor;
    EXPECT_EQ(g.RowSel(), s.row);
    EXPECT_EQ(g.Col(), g.Cols() - 1);
    EXPECT_EQ(g.ColSel(), 0);
    EXPECT_TRUE(g.HighLight());
    EXPECT_EQ(w->Copy.SelRow, s.row);
  }
  // Backwards onto the tab that is shown already: it is laid out and filled
  // again, so a flag added meanwhile shows.
  const std::int32_t n = D().FlagCount + 1;
  D().ResizeFlags(n);
  D().FlagCount = n;
  D().FlagTime[n] = static_cast<std::int32_t>(kStart + 7100);
  D().FlagRow[n] = 1;
  trendview::mnuEditAcasolLeft_Click();
  EXPECT_EQ(D().Cursor1Time - kStart, 600);
  EXPECT_EQ(g.Rows(), 4);
  EXPECT_EQ(g.Row(), 1);
  // The copy menu copies the header and the entry found.
  form->mnuCopyEventTi->trigger();
  EXPECT_EQ(platform::ClipboardText(), "設定時刻\tメッセージ\t表示\t表示位置\t\r2024/05/01 08:10:00\t点検\tON\t3\t\r");

  // With the list closed the search still moves the cursor.
  form->mdiArea()->setActiveSubWindow(form->ChildFrameOf(w));
  form->ChildFrameOf(w)->close();
  Flush();
  EXPECT_FALSE(core::EventListOpen[1]);
  EXPECT_EQ(tables::EventListOf(1), nullptr);
  core::CurFileNo = 1;
  trendview::mnuEditAcasolRight_Click();
  EXPECT_EQ(D().Cursor1Time - kStart, 700);
}

// A search selects the entry it found over the whole row and scrolls it to
// the top (TopRow); the list's columns stay where they were, so a list
// narrower than its columns keeps the time column in view.
TEST_F(EventListTest, ASearchLeavesTheColumnsOfANarrowListWhereTheyWere) {
  ASSERT_NE(OpenWithEvents(), nullptr);
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  form->ChildFrameOf(w)->resize(300, 300);
  Flush();
  platform::FlexGrid& g = *w->MSFlexGrid1;
  QScrollBar& h = *g.horizontalScrollBar();
  ASSERT_GE(h.maximum(), 2) << "the alarm columns fit the list";
  D().Cursor1Set = true;
  D().Cursor1Time = static_cast<std::int32_t>(kStart);
  form->mdiArea()->setActiveSubWindow(form->ChildFrameOf(trendview::TrendFormOf(1)));
  Flush();
  int left = 0;
  for (int row : {1, 2, 3}) {  // the three alarms, on the alarm tab
    form->mnuEditAcasolRight->trigger();
    Flush();
    ASSERT_EQ(w->TabStrip1->SelectedItem(), 1);
    EXPECT_EQ(g.Row(), row);
    EXPECT_EQ(g.Col(), g.Cols() - 1);
    EXPECT_EQ(h.value(), left) << row;
    // The user scrolls the list sideways before the next search.
    left = h.maximum() / 2;
    h.setValue(left);
  }
}

TEST_F(EventListTest, TheCaptionNamesTheSlotThatEveryActionWorksOn) {
  ASSERT_NE(OpenWithEvents("0001"), nullptr);
  ASSERT_NE(OpenWithEvents("0002"), nullptr);
  ASSERT_EQ(core::CurFileNo, 2);
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  const QString path = QString::fromStdString(core::FileRecArr[2].FilePath);
  EXPECT_EQ(w->windowTitle(), "アラーム／メッセージ／フラグ一覧表02[" + path + "]");
  EXPECT_EQ(w->windowTitle().mid(17, 2), "02");
  core::CurFileNo = 1;
  w->Form_Activate();
  EXPECT_EQ(core::CurFileNo, 2);
  core::CurFileNo = 1;
  emit w->MSFlexGrid1->MouseUp(1, 0, 10, 10);
  EXPECT_EQ(core::CurFileNo, 2);
  // Closing the file's trend closes its list.
  form->ChildFrameOf(trendview::TrendFormOf(2))->close();
  Flush();
  EXPECT_FALSE(core::EventListOpen[2]);
  EXPECT_EQ(core::EventListForm[2], nullptr);
}

TEST_F(EventListTest, TheSettingsDialogStoresEachEntryAndWalksThroughItsKind) {
  ASSERT_NE(OpenWithEvents(), nullptr);
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  D().Saved = true;
  w->MSFlexGrid1->SetRow(2);
  bool accepted = false;
  platform::SetModalHandler([&](QDialog& dlg) {
    auto& d = dynamic_cast<frmEventSet&>(dlg);
    EXPECT_EQ(d.EventKind, 0);
    EXPECT_EQ(d.EventIndex, 2);
    EXPECT_EQ(d.windowTitle(), core::UiText(19600));
    QStringList titles, values;
    for (int i = 1; i <= 5; ++i) {
      EXPECT_TRUE(d.lblIvent[i]->isVisibleTo(&d));
      titles << d.lblIvent[i]->text();
      values << d.lblIventN[i]->text();
    }
    EXPECT_EQ(titles, QStringList({"発生/解除時刻", "チャネル No.", "アラーム No.", "警報動作", "発生 / 解除"}));
    EXPECT_EQ(values, QStringList({"2024/05/01 08:03:25", "2", "2", "DL", "解除"}));
    EXPECT_FALSE(d.txtMessage->isVisibleTo(&d));
    EXPECT_EQ(d.cboDisplay->currentText(), "OFF");
    EXPECT_EQ(d.cboDisplayH->currentText(), "2");
    d.cboDisplay->setCurrentIndex(1);
    d.cboDisplayH->setCurrentIndex(6);
    d.cmdNext->click();
    // Stored, the list's columns refreshed, the conditions unsaved.
    EXPECT_TRUE(E().Alarms[2].Shown);
    EXPECT_EQ(E().Alarms[2].Row, 7);
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 5), "ON");
    EXPECT_EQ(w->MSFlexGrid1->TextMatrix(2, 6), "7");
    EXPECT_FALSE(D().Saved);
    // The third alarm: an action and an occurrence without a text.
    EXPECT_EQ(d.EventIndex, 3);
    EXPECT_EQ(d.lblIventN[4]->text(), "");
    EXPECT_EQ(d.lblIventN[5]->text(), "");
    d.cmdNext->click();  // the last entry stays
    EXPECT_EQ(d.EventIndex, 3);
    d.cmdBack->click();
    d.cmdBack->click();
    EXPECT_EQ(d.EventIndex, 1);
    EXPECT_EQ(d.cboDisplay->currentText(), "ON");
    EXPECT_EQ(d.cboDisplayH->currentText(), "4");
    d.cboDisplayH->setCurrentIndex(9);
    d.cmdBack->click();  // the first entry stays, but is stored
    EXPECT_EQ(d.EventIndex, 1);
    EXPECT_EQ(E().Alarms[1].Row, 10);
    d.cmdExit->click();
    accepted = dlg.result() == QDialog::Accepted;
  });
  w->cmdSetting_Click();
  EXPECT_TRUE(accepted);

  // Messages: a text that cannot be edited.
  w->TabStrip1->SetSelectedItem(2);
  platform::SetModalHandler([&](QDialog& dlg) {
    auto& d = dynamic_cast<frmEventSet&>(dlg);
    EXPECT_EQ(d.windowTitle(), core::UiText(19601));
    EXPECT_FALSE(d.lblIvent[1]->isVisibleTo(&d));
    EXPECT_TRUE(d.lblIvent[3]->isVisibleTo(&d));
    EXPECT_EQ(d.lblIventN[2]->text(), "2024/05/01 08:06:40");
    EXPECT_EQ(d.lblIventN[3]->text(), "運転開始");
    EXPECT_FALSE(d.txtMessage->isVisibleTo(&d));
    d.cboDisplay->setCurrentIndex(0);
    d.cmdExit->click();
  });
  w->cmdSetting_Click();
  EXPECT_FALSE(E().Messages[1].Shown);
  EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 2), "OFF");

  // The trend asks to save as it closes, and what was set reaches the flag
  // file.
  answers.push_back(platform::vbYes);
  const int before = asked;
  form->ChildFrameOf(trendview::TrendFormOf(1))->close();
  Flush();
  EXPECT_EQ(asked, before + 1);
  const std::string flags = zvtest::ReadFileBytes(dir() + "/F0001.FDT");
  EXPECT_NE(flags.find("2024/05/01 08:01:40,A,1,10,"), std::string::npos);
  EXPECT_NE(flags.find("2024/05/01 08:03:25,A,1,07,"), std::string::npos);
  EXPECT_NE(flags.find("2024/05/01 08:06:40,M,0,06,"), std::string::npos);
}

TEST_F(EventListTest, AFlagTextLongerThanItsFieldIsRefusedBeforeItIsStored) {
  ASSERT_NE(OpenWithEvents(), nullptr);
  frmEventlist* w = OpenList();
  ASSERT_NE(w, nullptr);
  w->TabStrip1->SetSelectedItem(3);
  const QString tooLong = "半角32文字以下で入力してください";
  struct Case {
    QString text;
    bool stored;
  } cases[] = {
      {QString(16, QChar(0x70B9)), true},                 // 16 double-byte characters: 32 bytes
      {QString(17, QChar(0x70B9)), false},                // 34 bytes
      {QString(32, 'x'), true},                           // 32 single-byte characters
      {QString(31, 'x') + QChar(0x70B9), false},          // 33 bytes
      {"ﾃｽﾄ", true},                                      // half-width kana: a byte each
  };
  for (const Case& c : cases) {
    D().Saved = true;
    D().FlagText[1] = "OLD";
    shown.clear();
    w->MSFlexGrid1->SetRow(1);
    bool accepted = false;
    int index = 0;
    platform::SetModalHandler([&](QDialog& dlg) {
      auto& d = dynamic_cast<frmEventSet&>(dlg);
      EXPECT_EQ(d.windowTitle(), core::UiText(19602));
      EXPECT_TRUE(d.txtMessage->isVisibleTo(&d));
      EXPECT_EQ(d.lblIventN[2]->text(), "2024/05/01 08:10:00");
      EXPECT_EQ(d.txtMessage->text(), "OLD");
      d.txtMessage->setText(c.text);
      EXPECT_EQ(d.txtMessage_LostFocus(), c.stored);  // the check as the box loses the focus
      d.cmdNext->click();
      index = d.EventIndex;
      accepted = dlg.result() == QDialog::Accepted;
    });
    w->cmdSetting_Click();
    if (c.stored) {
      EXPECT_TRUE(shown.empty()) << c.text.toStdString();
      EXPECT_EQ(D().FlagText[1], platform::ToCp932(c.text));
      EXPECT_EQ(w->MSFlexGrid1->TextMatrix(1, 1), c.text);
      EXPECT_EQ(index, 2);
      EXPECT_FALSE(D().Saved);
    } else {
      // Reported at the focus check and again at the button, which then
      // stores nothing and stays on the entry.
      ASSERT_EQ(shown.size(), 2u) << c.text.toStdString();
      EXPECT_EQ(shown[0], tooLong);
      EXPECT_EQ(shown[1], tooLong);
      EXPECT_EQ(D().FlagText[1], "OLD");
      EXPECT_EQ(index, 1);
      EXPECT_TRUE(D().Saved);
    }
    EXPECT_FALSE(accepted);
  }
}

}  // namespace
}  // namespace tvtest
