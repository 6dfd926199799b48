#pragma once
// The widget versions of the controls: each follows its properties on screen
// and reports the user's changes back into them.
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QWidget>
#include <functional>

#include "platform/controls.h"

namespace platform {

// A picture box: shows its RasterSurface inside a one-pixel frame and reports
// mouse events in twips of the inner area.
class PictureBox : public QWidget, public Picture {
 public:
  PictureBox(QWidget* parent, double border);
  RasterSurface& raster() { return static_cast<RasterSurface&>(g()); }
  // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt.
  using MouseHandler = std::function<void(int button, int shift, double x, double y)>;
  MouseHandler MouseDown, MouseMove, MouseUp, DblClick;

 protected:
  void OnGeometry() override;
  void OnVisible() override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void Dispatch(const MouseHandler& h, QMouseEvent* e);
};

class UpDownBox : public QSpinBox, public UpDown {
 public:
  explicit UpDownBox(QWidget* parent);

 protected:
  void OnGeometry() override;
  void OnVisible() override;
  void OnRange() override;
  void OnValue() override;
};

class ScrollBarBox : public QScrollBar, public ScrollBar {
 public:
  ScrollBarBox(QWidget* parent, bool horizontal);

 protected:
  void OnGeometry() override;
  void OnVisible() override;
  void OnRange() override;
  void OnValue() override;
};

// A tab strip. The control is laid out as the Windows one is, a container
// whose tabs are a row at its top and whose client area lies under the row;
// Left, Top, Width and Height keep that geometry. On screen only the row is
// the tab bar: the widget takes the laid-out rectangle cut to the height of
// the row of tabs (to its width for tabs on the left or right), so that the
// scroll buttons of a row that does not fit stand beside the tabs, within the
// row, and the client area belongs to the controls laid over it. The tab bar
// follows the row when its tabs, font or style change.
class TabStripBox : public QTabBar, public TabStrip {
 public:
  explicit TabStripBox(QWidget* parent);

 protected:
  void OnGeometry() override;
  void OnVisible() override;
  void OnTabs() override;
  void OnSelected() override;
  void changeEvent(QEvent* e) override;

 private:
  // The laid-out rectangle in pixels, cut to the row of tabs.
  void PlaceRow();
  bool laidOut_ = false;
};

// Makes widget controls inside a window: a control whose container is a
// widget control becomes its child, else the window's.
class WidgetControls : public ControlFactory {
 public:
  explicit WidgetControls(QWidget* window) : window_(window) {}
  std::unique_ptr<Picture> NewPicture(Control* container, double border) override;
  std::unique_ptr<UpDown> NewUpDown(Control* container) override;
  std::unique_ptr<ScrollBar> NewScrollBar(Control* container, bool horizontal) override;
  std::unique_ptr<TabStrip> NewTabStrip(Control* container) override;

 private:
  QWidget* Parent(Control* container) const;
  QWidget* window_;
};

}  // namespace platform
