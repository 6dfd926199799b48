/*
 * Gives the print page tests a prepared slot and a recording printer page. SetUp fills the
 * division table and initialises print state. Open then builds a 0..9000 s file, its trend window
 * and display groups, and computes the print geometry from them. NewPage scales a recording page
 * to the logical page of its paper. The static helpers read lines and text back out of the
 * recorded draw calls, so tests can check coordinates directly.
 */
#include "fixture.h"

#include "core/startup.h"
#include "print/job.h"
#include "print/state.h"

namespace printtest {

void PageTest::SetUp() {
  StateTest::SetUp();
  trendtest::FillDivTable();
  print::PrintInit();
}

void PageTest::TearDown() {
  // Detach the slot from the window before destroying it, so the display never points at a freed
  // window.
  core::CurDisplay().TrendForm = nullptr;
  win.reset();
  StateTest::TearDown();
}

void PageTest::Open(bool horizontal, const std::vector<trendtest::Channel>& analog,
                    const std::vector<trendtest::Digital>& digital, std::vector<std::vector<int>> groups, int group,
                    int scales) {
  // With no groups given, one group is built: analog channel numbers first, then digital inputs as
  // diNo + 128, cut to the first ten members.
  if (groups.empty()) {
    std::vector<int> members;
    for (auto& a : analog) members.push_back(a.chNo);
    for (auto& d : digital) members.push_back(d.diNo + 128);
    if (members.size() > 10) members.resize(10);
    groups.push_back(members);
  }
  trendtest::MakeFile(analog, digital, groups, 0, 9000, 1);
  core::TrendHorizontal = horizontal;
  core::ScalesSetting = static_cast<std::int16_t>(scales);
  // Open leaves the window covering the whole file: view 0..9000 and plot width 9000.
  win = trendtest::MakeWindow(horizontal, platform::MemoryControls::Kind::Recording, 9015);
  core::DisplayRec& d = core::CurDisplay();
  d.TrendForm = win.get();
  d.GroupNo = static_cast<std::int16_t>(group);
  trendtest::BuildGroups(horizontal);
  trendtest::SetPanels(*win);
  d.ViewStart = 0;
  d.ViewEnd = 9000;
  d.PlotWidth = 9000;
  // Geometry must come last, because it reads the groups, panels and view set above.
  print::PrintGeometry();
}

print::Page PageTest::NewPage(std::int16_t paper) {
  printer = std::make_unique<platform::RecordingPage>(paper, core::PaperOrient == 2);
  // PaperRatio is global print state, so the page parts drawn afterwards use this paper's ratio.
  print::PaperRatio = print::PaperRatioOf(paper);
  const double k = print::PaperRatio;
  // Portrait scales to 11680 wide by 16495 high, times the ratio; landscape swaps them. For
  // example, A3 at 1.414 gives 16515.52 by 23323.93.
  if (core::PaperOrient == 1) printer->SetScale(static_cast<float>(11680 * k), static_cast<float>(16495 * k));
  else printer->SetScale(static_cast<float>(16495 * k), static_cast<float>(11680 * k));
  return print::PageOfPrinter(*printer);
}

std::vector<QLineF> PageTest::AllLines(const std::vector<platform::DrawCall>& calls) {
  std::vector<QLineF> out;
  for (const auto& c : calls)
    if (c.kind == platform::DrawCall::Line || c.kind == platform::DrawCall::Lines)
      for (std::size_t i = 0; i + 1 < c.points.size(); i += 2) out.emplace_back(c.points[i], c.points[i + 1]);
  return out;
}

std::vector<QLineF> PageTest::LinesOf(const std::vector<platform::DrawCall>& calls, platform::Color colour) {
  std::vector<QLineF> out;
  for (const auto& c : calls)
    if ((c.kind == platform::DrawCall::Line || c.kind == platform::DrawCall::Lines) && c.color == colour)
      for (std::size_t i = 0; i + 1 < c.points.size(); i += 2) out.emplace_back(c.points[i], c.points[i + 1]);
  return out;
}

const platform::DrawCall* PageTest::TextCall(const std::vector<platform::DrawCall>& calls, const QString& text) {
  for (const auto& c : calls)
    if (c.kind == platform::DrawCall::Text && c.text == text) return &c;
  return nullptr;
}

}  // namespace printtest
