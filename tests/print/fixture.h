#pragma once
// A slot filled directly (channels, groups, a trend window of memory
// controls) and a recording printer page, for the page parts' tests.
#include <memory>
#include <vector>

#include "../trend/fixture.h"
#include "platform/printerpage.h"
#include "print/page.h"
#include "support/testenv.h"

namespace printtest {

class PageTest : public zvtest::StateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file of these channels with the groups given (member channel numbers,
  // a digital input as n + 128), its trend window and display groups; the
  // window shows 0..9000 s of a 1 s file in group `group`.
  void Open(bool horizontal, const std::vector<trendtest::Channel>& analog,
            const std::vector<trendtest::Digital>& digital = {}, std::vector<std::vector<int>> groups = {},
            int group = 1, int scales = 1);
  // The page of an A4 printer (or another paper) with the job's logical page.
  print::Page NewPage(std::int16_t paper = platform::kPaperA4);

  // Lines of the recorded calls (Line and every pair of Lines), in order.
  static std::vector<QLineF> LinesOf(const std::vector<platform::DrawCall>& calls, platform::Color c);
  static std::vector<QLineF> AllLines(const std::vector<platform::DrawCall>& calls);
  // The first text call with that text, or null.
  static const platform::DrawCall* TextCall(const std::vector<platform::DrawCall>& calls, const QString& text);

  std::unique_ptr<trend::TrendWindow> win;
  std::unique_ptr<platform::RecordingPage> printer;
};

}  // namespace printtest
