#pragma once
// The controls of a trend window that the renderer draws on. A frmTrend or
// frmTrend2 derives from this class with widget controls (WidgetControls);
// tests and benchmarks make it with memory controls and draw without a
// screen.
#include <QImage>
#include <array>
#include <memory>

#include "platform/controls.h"

namespace trend {

class TrendWindow {
 public:
  // horizontal: time runs left to right (frmTrend); else bottom to top
  // (frmTrend2). The controls are made by the factory, the frame Picture2
  // first so that the others can lie in it.
  TrendWindow(bool horizontal, platform::ControlFactory& controls);
  virtual ~TrendWindow();
  TrendWindow(const TrendWindow&) = delete;
  TrendWindow& operator=(const TrendWindow&) = delete;

  bool Horizontal() const { return horizontal_; }

  // The window's outer size in twips, read by the scale panels. The widget
  // window answers its own size.
  virtual double Width() const { return width_; }
  virtual double Height() const { return height_; }
  void SetSize(double width, double height) {
    width_ = width;
    height_ = height;
  }

  // Declared in this order so that the frame is destroyed last.
  std::unique_ptr<platform::Picture> Picture2;  // frame: time labels, marks, numbers
  std::unique_ptr<platform::Picture> Picture1;  // the plot
  std::array<std::unique_ptr<platform::Picture>, 3> Picture3;  // value-scale panels
  std::unique_ptr<platform::Picture> Picture4;  // label strip of the marks
  std::array<std::unique_ptr<platform::UpDown>, 3> UpDown3;
  std::unique_ptr<platform::ScrollBar> HScroll1;  // horizontal window only
  std::unique_ptr<platform::ScrollBar> VScroll1;  // vertical window only
  std::unique_ptr<platform::TabStrip> TabStrip1;
  // The marks painted beside the plot for an alarm, a message and a flag.
  QImage picAlmMark, picMark, picNineMark;

 private:
  bool horizontal_;
  double width_, height_;
};

// The mark pictures, drawn in code (transparent background, 20 by 20 pixels).
QImage AlarmMarkImage();
QImage MessageMarkImage();
QImage FlagMarkImage();

}  // namespace trend
