#pragma once
// Controls as the window code sees them: geometry in twips relative to the
// container, visibility and each control's own properties. They hold no
// widget: a window made of them can be drawn and tested without a screen. The
// widget versions (controls_widget.h) derive from them and follow every
// change on screen.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/surface.h"

namespace platform {

class Control {
 public:
  virtual ~Control() = default;
  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  bool Visible() const { return visible_; }
  void SetLeft(double v) { Move(v, top_, width_, height_); }
  void SetTop(double v) { Move(left_, v, width_, height_); }
  void SetWidth(double v) { Move(left_, top_, v, height_); }
  void SetHeight(double v) { Move(left_, top_, width_, v); }
  void Move(double left, double top, double width, double height);
  void SetVisible(bool v);

 protected:
  virtual void OnGeometry() {}
  virtual void OnVisible() {}

 private:
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
};

// A picture box: a control with a drawing surface over its inner area (inside
// the border). ScaleWidth and ScaleHeight are the inner size.
class Picture : public Control {
 public:
  // border: the width of the frame on each side, twips.
  explicit Picture(std::unique_ptr<Surface> surface, double border = 0);
  Surface& g() { return *surface_; }
  const Surface& g() const { return *surface_; }
  double Border() const { return border_; }
  void SetBorder(double twips);
  double ScaleWidth() const;
  double ScaleHeight() const;

  // The usual calls, forwarded to the surface.
  void Cls() { surface_->Cls(); }
  void Line(double x1, double y1, double x2, double y2, Color c) { surface_->Line(x1, y1, x2, y2, c); }
  void Print(const QString& text) { surface_->Print(text); }
  void PaintPicture(const QImage& pic, double x, double y, double w, double h) {
    surface_->PaintPicture(pic, x, y, w, h);
  }
  double TextWidth(const QString& text) const { return surface_->TextWidth(text); }
  double TextHeight(const QString& text = QStringLiteral("X")) const { return surface_->TextHeight(text); }

 protected:
  void OnGeometry() override;

 private:
  std::unique_ptr<Surface> surface_;
  double border_ = 0;
};

// A spinner: Value between Min and Max. Change runs when Value changes.
class UpDown : public Control {
 public:
  std::int16_t Value() const { return value_; }
  std::int16_t Min() const { return min_; }
  std::int16_t Max() const { return max_; }
  void SetValue(std::int16_t v);
  void SetMin(std::int16_t v);
  void SetMax(std::int16_t v);
  std::function<void()> Change;

 protected:
  virtual void OnRange() {}
  virtual void OnValue() {}

 private:
  std::int16_t value_ = 1, min_ = 1, max_ = 10;
};

// A scroll bar. Change runs when Value changes.
class ScrollBar : public Control {
 public:
  std::int16_t Min() const { return min_; }
  std::int16_t Max() const { return max_; }
  std::int16_t Value() const { return value_; }
  std::int16_t SmallChange() const { return small_; }
  std::int16_t LargeChange() const { return large_; }
  void SetMin(std::int16_t v);
  void SetMax(std::int16_t v);
  void SetValue(std::int16_t v);
  void SetSmallChange(std::int16_t v);
  void SetLargeChange(std::int16_t v);
  std::function<void()> Change;

 protected:
  virtual void OnRange() {}
  virtual void OnValue() {}

 private:
  std::int16_t min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
};

// A tab strip: captions 1..n, each with an optional key that stays with its
// tab when others are removed, and the selected tab (1-based, 0 none).
class TabStrip : public Control {
 public:
  int Count() const { return static_cast<int>(tabs_.size()); }
  QString Caption(int index) const;
  QString Key(int index) const;
  // The index of the tab with this key, 0 when none has it.
  int IndexOfKey(const QString& key) const;
  void SetCaption(int index, const QString& caption);
  void AddTab(const QString& caption, const QString& key = QString());
  void RemoveTab(int index);
  void ClearTabs();
  int SelectedItem() const { return selected_; }
  void SetSelectedItem(int index);
  std::function<void()> Click;

 protected:
  virtual void OnTabs() {}
  virtual void OnSelected() {}

 private:
  std::vector<QString> tabs_;
  std::vector<QString> keys_;
  int selected_ = 0;
};

// Makes the controls of a window; container is the control they lie in, or
// null for the window itself.
class ControlFactory {
 public:
  virtual ~ControlFactory() = default;
  virtual std::unique_ptr<Picture> NewPicture(Control* container, double border) = 0;
  virtual std::unique_ptr<UpDown> NewUpDown(Control* container) = 0;
  virtual std::unique_ptr<ScrollBar> NewScrollBar(Control* container, bool horizontal) = 0;
  virtual std::unique_ptr<TabStrip> NewTabStrip(Control* container) = 0;
};

// Controls without widgets: pictures that keep an image, or that record the
// calls for tests.
class MemoryControls : public ControlFactory {
 public:
  enum class Kind { Raster, Recording };
  explicit MemoryControls(Kind kind) : kind_(kind) {}
  std::unique_ptr<Picture> NewPicture(Control* container, double border) override;
  std::unique_ptr<UpDown> NewUpDown(Control* container) override;
  std::unique_ptr<ScrollBar> NewScrollBar(Control* container, bool horizontal) override;
  std::unique_ptr<TabStrip> NewTabStrip(Control* container) override;

 private:
  Kind kind_;
};

}  // namespace platform
