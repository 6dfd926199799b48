/*
 * Provides the base fixture for trend-window tests: a shown, resized main window whose message
 * boxes take answers from the `answers` queue and whose Shift key always reads as up. `TearDown`
 * marks every slot saved before closing the MDI children, so closing raises no prompts. `Desc` and
 * `Open` write a binary record file and load it through the shell's open path, and `Flush` drains
 * pending events, deferred deletions included.
 */
#include "trendview/fixture.h"

#include <QApplication>
#include <QMdiArea>

#include "core/state.h"
#include "shell/targets.h"
#include "trendview/state.h"

namespace tvtest {

void TrendViewTest::SetUp() {
  ShellTest::SetUp();
  AllTargetsReady(true);
  // Each box's text is recorded and counted; once the queue is empty, every further box answers
  // OK.
  platform::SetMsgBoxHandler([this](const QString& text, int, const QString&) {
    shown.push_back(text);
    ++asked;
    if (answers.empty()) return platform::vbOK;
    platform::MsgResult r = answers.front();
    answers.pop_front();
    return r;
  });
  trendview::SetShiftKeyStateForTest([] { return std::int16_t(0); });
  Start();
  form->resize(1400, 900);
  form->show();
  QApplication::setActiveWindow(form.get());
  Flush();
}

void TrendViewTest::TearDown() {
  // Closing asks nothing more: every slot counts as saved.
  for (int s = 1; s <= core::kSlotCount; ++s) core::DisplayRecArr[s].Saved = true;
  if (form) form->mdiArea()->closeAllSubWindows();
  Flush();
  ShellTest::TearDown();
}

zvtest::MeasDesc TrendViewTest::Desc(int records, const std::vector<std::vector<int>>& groups, int analog, int dis,
                                     int sampleCode) {
  zvtest::MeasDesc d = zvtest::SimpleDesc(analog, analog, dis, records, 1714550400, sampleCode);
  d.groupCount = 8;
  d.groups.clear();
  for (int g = 0; g < 8; ++g) {
    zvtest::GroupDesc gd;
    gd.name = "GRP" + std::to_string(g + 1);
    // Always eight groups: lists past the eighth are ignored and members past the tenth are
    // dropped.
    if (g < static_cast<int>(groups.size()))
      for (std::size_t k = 0; k < groups[g].size() && k < 10; ++k) gd.members[k] = groups[g][k];
    d.groups.push_back(gd);
  }
  return d;
}

trendview::TrendForm* TrendViewTest::Open(const zvtest::MeasDesc& desc, const std::string& name) {
  const std::string path = dir() + "/" + name;
  if (!zvtest::WriteMeasFile(path, desc, zvtest::Encoding::Binary)) return nullptr;
  // A nonzero result from the loader means the open failed.
  if (shell::targets::MeasFileOpen(QString::fromStdString(path)) != 0) return nullptr;
  Flush();
  return trendview::TrendFormOf(core::CurFileNo);
}

void TrendViewTest::Flush() {
  QApplication::processEvents();
  // `processEvents` leaves `deleteLater` requests pending; this call deletes closed windows now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<std::string> TrendViewTest::TabKeys(const trendview::TrendForm& w) {
  std::vector<std::string> keys;
  // Tab indices run from 1 to `Count()`.
  for (int i = 1; i <= w.TabStrip1->Count(); ++i) keys.push_back(w.TabStrip1->Key(i).toStdString());
  return keys;
}

}  // namespace tvtest
