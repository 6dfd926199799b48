#pragma once
// A shown main window in a fresh program folder, with the trend windows of
// the files opened through the loader; message boxes answer from a queue.
#include <deque>
#include <string>

#include "platform/msgbox.h"
#include "shell/shell_fixture.h"
#include "support/recwriter.h"
#include "trendview/trendform.h"

namespace tvtest {

class TrendViewTest : public shelltest::ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A description of n records at the sampling code with the given groups
  // (member lists by group 1..8; an empty list is an empty group), three
  // analog channels and two digital inputs unless told otherwise.
  static zvtest::MeasDesc Desc(int records, const std::vector<std::vector<int>>& groups, int analog = 3,
                               int dis = 2, int sampleCode = 0);
  // Writes the file (binary) and opens it as File > Open does; the window of
  // the slot it went to, or null.
  trendview::TrendForm* Open(const zvtest::MeasDesc& desc, const std::string& name = "S0001.FDT");
  // Runs what is queued, deletions of closed windows included.
  static void Flush();
  // The keys of the window's tabs in order.
  static std::vector<std::string> TabKeys(const trendview::TrendForm& w);

  std::deque<platform::MsgResult> answers;  // the next message boxes' answers (default OK)
  int asked = 0;
};

}  // namespace tvtest
