#pragma once
// The real-time trend's drawing: the column buffers built from the ring, the
// curves, the value scale and grid, the time grid and its labels, the time
// scale and the scale number, on the controls of the trend window. The
// window derives from RealTrendPictures with widget controls; tests and the
// benchmark make it with memory controls.
#include <QLineF>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace realtime {

class RealPlotLayer;

class RealTrendPictures {
 public:
  explicit RealTrendPictures(platform::ControlFactory& controls);
  virtual ~RealTrendPictures();

  // The window's outer height, which places the scale's title block.
  virtual double WindowHeight() const { return windowHeight_; }
  void SetWindowHeight(double h) { windowHeight_ = h; }

  // In this order, so that the panel holding the others goes last.
  std::unique_ptr<platform::TabStrip> TabStrip1;
  std::unique_ptr<platform::Picture> Picture2;    // the panel
  std::unique_ptr<platform::Picture> Picture1;    // the plot
  std::unique_ptr<platform::Picture> Picture3_0;  // the value scale, Picture3(0)
  std::unique_ptr<platform::UpDown> UpDown3_0;    // the scale channel, UpDown3(0)
  std::unique_ptr<platform::UpDown> UpDown1;      // the time scale

  // A raster plot keeps its pixels between ticks: a tick scrolls them by the
  // columns the curves moved and paints only the columns whose curves, grid
  // or neighbours changed, the same pixels as a full redraw. Off, every tick
  // draws the plot anew (the reference of the tests).
  bool KeepPlotPixels = true;
  // Pixel columns of the plot painted by the last tick (a full redraw: all).
  int PlotColumnsPainted() const;
  RealPlotLayer& PlotLayer();

 private:
  double windowHeight_ = 5500;
  std::unique_ptr<RealPlotLayer> plotLayer_;
};

// The drawing target of the display tick while the trend window is open.
inline RealTrendPictures* RealTrendDraw = nullptr;

// Buffers: channel ch, column c at index ch * RealColCount + c.
inline std::vector<std::int32_t> RealColMax;
inline std::vector<std::int32_t> RealColMin;
inline std::int32_t RealColCount = 0;  // Cols + 1 of the last rebuild
// Columns before this one hold no sample of the ring (a plot wider than it).
inline std::int32_t RealColFirst = 0;
// Columns the last build moved the curves left by (a guess the plot's pixel
// layer checks against the columns themselves).
inline std::int32_t RealColShift = 0;

constexpr platform::Color kRealGridColour = 0x505050;

// Column geometry for a plot width (twips) at the current time scale.
struct RealColumns {
  double z = 1;
  std::int32_t cols = 0;  // last column index
  std::int32_t w = 0;     // index of the newest sample in the window
  std::int32_t X(std::int32_t c) const;
};
RealColumns GetRealColumns(double scaleWidth);

std::string GetPenColor(std::int16_t colourNo);

void subRealColumnBuild(bool rebuild);
void subRealDrawLines();
void subRealDrawValueGrid();
// The value grid's lines on the plot (none without a scale channel).
std::vector<QLineF> GetRealValueGrid();
void subRealDrawScales();
void subRealDrawTimeLabels();
// The time labels; the time grid's lines are kept in grid instead of drawn.
void subRealDrawTimeLabels(std::vector<QLineF>* grid);
// The plot through its pixel layer: the value grid, the time grid and the
// curves of the current columns.
void subRealDrawPlotLayer(const std::vector<QLineF>& valueGrid, const std::vector<QLineF>& timeGrid);
void subRealTimeLabel(std::int32_t x, const std::string& colour, std::int32_t time);
void subRealDrawZoomInfo();
void subRealDrawChannelNo();
// The display tick's drawing: clear, scales, grid, columns, labels, curves,
// numbers.
void subRealTrendDraw();
// The channel shown on the scale (0-based).
std::int32_t GetRealScaleChannel();

}  // namespace realtime
