#pragma once
// A slot with a file, display groups and a trend window made of memory
// controls, filled directly for the renderer's tests and benchmarks.
#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "core/state.h"
#include "platform/controls.h"
#include "trend/trendwindow.h"

namespace trendtest {

struct Channel {
  int chNo = 1;
  std::string tag;   // UTF-8; stored as CP932
  std::string unit;  // UTF-8, padded to seven bytes
  int colorNo = 1;
  int lo = 0, hi = 1000;
  int decimals = 1;
  bool log = false;
  double logParam1 = 0, logParam2 = 0;
  int exp1 = 0, exp2 = 0;
};

struct Digital {
  int diNo = 1;  // stored as n + 128
  std::string tag;
  int colorNo = 1;
  int lo = 0, hi = 1;
};

// Fills slot 1's FileRec: channels, digital inputs, groups (members as channel
// numbers, DI as n + 128), times. Every group gets the channel numbers given.
void MakeFile(const std::vector<Channel>& analog, const std::vector<Digital>& digital,
              const std::vector<std::vector<int>>& groups, std::int32_t firstTime, std::int32_t lastTime,
              std::int32_t period);

// The display groups as the trend window builds them, in its direction.
void BuildGroups(bool horizontal);

// Fills DivTable as start-up does.
void FillDivTable();

// A trend window of memory controls, laid out like the real one. plotTwips is
// the plot's length along the time axis (outer size).
std::unique_ptr<trend::TrendWindow> MakeWindow(bool horizontal, platform::MemoryControls::Kind kind,
                                               double plotTwips);

// PlotData of cols columns: value(column, position) gives the (min, max).
void FillPlot(std::int32_t cols, std::int32_t colsAvail, std::int32_t plotWidth,
              const std::function<std::pair<int, int>(int col, int pos)>& value);

// The whole window as one image: the frame with the visible pictures on it.
QImage Compose(trend::TrendWindow& w);

}  // namespace trendtest

namespace trendtest {
// Points the scale panels at pens 1..3 of the current group, as the window
// does: spinner values, ScaleCh and ScaleNo.
void SetPanels(trend::TrendWindow& w);
}  // namespace trendtest
