/*
 * Implements the stored state of a set of controls: each setter records a value and then calls a
 * hook (OnGeometry, OnVisible, OnValue, OnRange, OnTabs or OnSelected), and the value setters and
 * tab selection also raise Change or Click. Tab indexes count from 1, with 0 meaning no tab.
 * MemoryControls creates the base control classes themselves, ignoring the parent argument, and
 * gives each Picture a raster or a recording surface according to its kind.
 */
#include "platform/controls.h"

#include <algorithm>

namespace platform {

void Control::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  // Negative sizes become 0; the position is kept as given.
  width_ = std::max(0.0, width);
  height_ = std::max(0.0, height);
  OnGeometry();
}

void Control::SetVisible(bool v) {
  // Only a real change calls OnVisible.
  if (visible_ == v) return;
  visible_ = v;
  OnVisible();
}

Picture::Picture(std::unique_ptr<Surface> surface, double border)
    : surface_(std::move(surface)), border_(border) {}

void Picture::SetBorder(double twips) {
  border_ = std::max(0.0, twips);
  OnGeometry();
}

// The border comes off both sides: width 1000 with border 15 gives 970, never below 0.
double Picture::ScaleWidth() const { return std::max(0.0, Width() - 2 * border_); }
double Picture::ScaleHeight() const { return std::max(0.0, Height() - 2 * border_); }

// The surface follows the inner area, so Move and SetBorder both resize it.
void Picture::OnGeometry() { surface_->Resize(ScaleWidth(), ScaleHeight()); }

void UpDown::SetValue(std::int16_t v) {
  // When max_ is below min_ the range collapses to min_: with min 5 and max 2 any value becomes 5.
  // The comparison uses the clamped value, so a request that clamps to the current value raises
  // nothing.
  v = std::clamp(v, min_, std::max(min_, max_));
  if (v == value_) return;
  value_ = v;
  OnValue();
  // Change fires after value_ and the OnValue hook are updated.
  if (Change) Change();
}

void UpDown::SetMin(std::int16_t v) {
  min_ = v;
  // A new range does not re-clamp value_.
  OnRange();
}

void UpDown::SetMax(std::int16_t v) {
  max_ = v;
  OnRange();
}

void ScrollBar::SetMin(std::int16_t v) {
  min_ = v;
  OnRange();
}

void ScrollBar::SetMax(std::int16_t v) {
  max_ = v;
  OnRange();
}

void ScrollBar::SetValue(std::int16_t v) {
  // Unlike UpDown, the value is not clamped to min and max.
  if (v == value_) return;
  value_ = v;
  OnValue();
  if (Change) Change();
}

void ScrollBar::SetSmallChange(std::int16_t v) {
  small_ = v;
  OnRange();
}

void ScrollBar::SetLargeChange(std::int16_t v) {
  large_ = v;
  OnRange();
}

QString TabStrip::Caption(int index) const {
  // An index outside 1..Count() gives an empty string.
  return index >= 1 && index <= Count() ? tabs_[index - 1] : QString();
}

QString TabStrip::Key(int index) const {
  return index >= 1 && index <= Count() ? keys_[index - 1] : QString();
}

int TabStrip::IndexOfKey(const QString& key) const {
  // With duplicate keys the first tab wins; 0 when no tab has the key.
  for (int i = 0; i < Count(); ++i)
    if (keys_[i] == key) return i + 1;
  return 0;
}

void TabStrip::SetCaption(int index, const QString& caption) {
  if (index < 1 || index > Count() || tabs_[index - 1] == caption) return;
  tabs_[index - 1] = caption;
  OnTabs();
}

void TabStrip::AddTab(const QString& caption, const QString& key) {
  tabs_.push_back(caption);
  keys_.push_back(key);
  // The first tab added becomes selected without OnSelected or Click.
  if (selected_ == 0) selected_ = 1;
  OnTabs();
}

void TabStrip::RemoveTab(int index) {
  if (index < 1 || index > Count()) return;
  tabs_.erase(tabs_.begin() + (index - 1));
  keys_.erase(keys_.begin() + (index - 1));
  // Removing the selected last tab moves the selection to the new last one, or 0 when none remain,
  // without OnSelected or Click.
  if (selected_ > Count()) selected_ = Count();
  OnTabs();
}

void TabStrip::ClearTabs() {
  tabs_.clear();
  keys_.clear();
  selected_ = 0;
  OnTabs();
}

void TabStrip::SetSelectedItem(int index) {
  // Selecting the current tab does nothing, so Click fires only on a change.
  if (index < 1 || index > Count() || index == selected_) return;
  selected_ = index;
  OnSelected();
  if (Click) Click();
}

std::unique_ptr<Picture> MemoryControls::NewPicture(Control*, double border) {
  std::unique_ptr<Surface> s;
  if (kind_ == Kind::Raster)
    s = std::make_unique<RasterSurface>();
  else
    s = std::make_unique<RecordingSurface>();
  return std::make_unique<Picture>(std::move(s), border);
}

std::unique_ptr<UpDown> MemoryControls::NewUpDown(Control*) { return std::make_unique<UpDown>(); }
std::unique_ptr<ScrollBar> MemoryControls::NewScrollBar(Control*, bool) {
  return std::make_unique<ScrollBar>();
}
std::unique_ptr<TabStrip> MemoryControls::NewTabStrip(Control*) { return std::make_unique<TabStrip>(); }

}  // namespace platform
