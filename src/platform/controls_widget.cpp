/*
 * Binds each control to a Qt widget. Property changes reach the widget through the OnGeometry,
 * OnValue and similar hooks, and the widget's signals and mouse events go back into the properties
 * or to the handlers. Geometry in twips becomes a pixel rectangle through PxRect. Every hook that
 * pushes a value, range, tab list or selection into a widget blocks that widget's signals, so the
 * program's change does not come back as if the user had made it. WidgetControls makes the widgets
 * and parents each one to its container's widget or to the window.
 */
#include "platform/controls_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <cmath>

namespace platform {
namespace {

// Each twip value is divided and rounded to the nearest pixel, with halves going away from zero:
// 2.5 pixels' worth becomes 3.
QRect PxRect(const Control& c) {
  auto px = [](double t) { return static_cast<int>(std::lround(t / kTwipsPerPixel)); };
  return QRect(px(c.Left()), px(c.Top()), px(c.Width()), px(c.Height()));
}

// Packs the modifiers as the handlers expect them: Shift with Alt gives 1 | 4 = 5.
int ShiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Left and middle held together give 1 | 4 = 5; any other button adds nothing.
int ButtonOf(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

// ---- PictureBox ------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent, double border)
    : QWidget(parent), Picture(std::make_unique<RasterSurface>(), border) {
  // Qt does not erase the background before painting, so paintEvent alone decides what is shown.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Any drawing on the surface schedules a repaint; Qt merges several update() calls into one
  // paint.
  raster().OnChange = [this] { update(); };
}

void PictureBox::OnGeometry() {
  // Picture's own handling runs before the widget takes its pixel rectangle and repaints.
  Picture::OnGeometry();
  setGeometry(PxRect(*this));
  update();
}

void PictureBox::OnVisible() { QWidget::setVisible(Visible()); }

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The border in whole pixels. When it is non-zero, the whole widget is filled with the palette's
  // mid colour and the image is drawn inset at (b, b).
  int b = static_cast<int>(std::lround(Border() / kTwipsPerPixel));
  if (b > 0) {
    p.fillRect(rect(), palette().color(QPalette::Mid));
  }
  p.drawImage(b, b, raster().Image());
}

void PictureBox::Dispatch(const MouseHandler& h, QMouseEvent* e) {
  if (!h) return;
  QPointF pos = e->position();
  // Pixels become twips, less the border, so (0, 0) is the corner of the inner area where drawing
  // starts.
  double x = pos.x() * kTwipsPerPixel - Border();
  double y = pos.y() * kTwipsPerPixel - Border();
  // Press, release and double-click carry the button that acted. A move carries none, so the
  // buttons held during it are reported instead.
  int button = ButtonOf(e->button() != Qt::NoButton ? Qt::MouseButtons(e->button()) : e->buttons());
  h(button, ShiftOf(e->modifiers()), x, y);
}

void PictureBox::mousePressEvent(QMouseEvent* e) { Dispatch(MouseDown, e); }
void PictureBox::mouseMoveEvent(QMouseEvent* e) { Dispatch(MouseMove, e); }
void PictureBox::mouseReleaseEvent(QMouseEvent* e) { Dispatch(MouseUp, e); }
void PictureBox::mouseDoubleClickEvent(QMouseEvent* e) { Dispatch(DblClick, e); }

// ---- UpDownBox ---------------------------------------------------------------

UpDownBox::UpDownBox(QWidget* parent) : QSpinBox(parent) {
  // The base class set the defaults (1 to 10, value 1) before these overrides existed, so they are
  // pushed to the spin box here.
  OnRange();
  OnValue();
  // A value the user sets goes back into the property; the spin box's range comes from 16-bit Min
  // and Max, so the cast keeps the value whole.
  connect(this, &QSpinBox::valueChanged, this, [this](int v) { UpDown::SetValue(static_cast<std::int16_t>(v)); });
}

void UpDownBox::OnGeometry() { setGeometry(PxRect(*this)); }
void UpDownBox::OnVisible() { QSpinBox::setVisible(Visible()); }
void UpDownBox::OnRange() {
  // setRange can clamp the value and emit valueChanged; blocking keeps that from re-entering
  // SetValue.
  QSignalBlocker block(this);
  setRange(UpDown::Min(), UpDown::Max());
}
void UpDownBox::OnValue() {
  QSignalBlocker block(this);
  QSpinBox::setValue(UpDown::Value());
}

// ---- ScrollBarBox ------------------------------------------------------------

ScrollBarBox::ScrollBarBox(QWidget* parent, bool horizontal)
    : QScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, parent) {
  // Pushes the base defaults (0 to 32767, value 0, both steps 1), which were set before these
  // overrides were in place.
  OnRange();
  OnValue();
  connect(this, &QScrollBar::valueChanged, this,
          [this](int v) { ScrollBar::SetValue(static_cast<std::int16_t>(v)); });
}

void ScrollBarBox::OnGeometry() { setGeometry(PxRect(*this)); }
void ScrollBarBox::OnVisible() { QScrollBar::setVisible(Visible()); }
void ScrollBarBox::OnRange() {
  QSignalBlocker block(this);
  setRange(ScrollBar::Min(), ScrollBar::Max());
  setSingleStep(ScrollBar::SmallChange());
  setPageStep(ScrollBar::LargeChange());
}
void ScrollBarBox::OnValue() {
  QSignalBlocker block(this);
  QScrollBar::setValue(ScrollBar::Value());
}

// ---- TabStripBox -------------------------------------------------------------

TabStripBox::TabStripBox(QWidget* parent) : QTabBar(parent) {
  // currentChanged gives a 0-based index, or -1 when no tab is left, which maps to 0, meaning
  // none.
  connect(this, &QTabBar::currentChanged, this, [this](int i) { TabStrip::SetSelectedItem(i + 1); });
}

void TabStripBox::PlaceRow() {
  // A tab bar placed by its window directly keeps the place it was given.
  if (!laidOut_) return;
  QRect r = PxRect(*this);
  // The row's extent across the tabs; 0 while there is no tab.
  const QSize row = sizeHint();
  const bool vertical = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest ||
                        shape() == TriangularEast;
  if (vertical) {
    // A row cuts the rectangle only when it has tabs and is smaller than the laid-out extent. A
    // laid-out height of 200 px with a 24 px row becomes 24; a height of 20 px stays 20.
    if (row.width() > 0 && r.width() > row.width()) r.setWidth(row.width());
  } else if (row.height() > 0 && r.height() > row.height()) {
    r.setHeight(row.height());
  }
  // Skipped when nothing changed, which spares a move and resize whenever a tab or font change
  // leaves the row as it was.
  if (geometry() != r) setGeometry(r);
}

void TabStripBox::OnGeometry() {
  laidOut_ = true;
  PlaceRow();
}
void TabStripBox::OnVisible() { QTabBar::setVisible(Visible()); }
void TabStripBox::OnTabs() {
  {
    // Removing and adding tabs moves the current index and emits currentChanged. Blocked here,
    // that cannot overwrite SelectedItem before OnSelected reapplies it.
    QSignalBlocker block(this);
    while (QTabBar::count() > 0) QTabBar::removeTab(0);
    for (int i = 1; i <= Count(); ++i) QTabBar::addTab(Caption(i));
    OnSelected();
  }
  // The row's extent depends on the tabs, so the bar is recut once they are in.
  PlaceRow();
}
void TabStripBox::changeEvent(QEvent* e) {
  QTabBar::changeEvent(e);
  // A new font or style changes the row's height (its width when vertical), so the bar is recut.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) PlaceRow();
}
void TabStripBox::OnSelected() {
  QSignalBlocker block(this);
  // A selection of 0 (none) leaves the bar's current tab as it is.
  if (SelectedItem() >= 1) QTabBar::setCurrentIndex(SelectedItem() - 1);
}

// ---- WidgetControls ----------------------------------------------------------

QWidget* WidgetControls::Parent(Control* container) const {
  // A container that is itself one of these widgets becomes the parent; a null container, or a
  // control without a widget, gives the window.
  if (auto* w = dynamic_cast<QWidget*>(container)) return w;
  return window_;
}

std::unique_ptr<Picture> WidgetControls::NewPicture(Control* container, double border) {
  return std::make_unique<PictureBox>(Parent(container), border);
}
std::unique_ptr<UpDown> WidgetControls::NewUpDown(Control* container) {
  return std::make_unique<UpDownBox>(Parent(container));
}
std::unique_ptr<ScrollBar> WidgetControls::NewScrollBar(Control* container, bool horizontal) {
  return std::make_unique<ScrollBarBox>(Parent(container), horizontal);
}
std::unique_ptr<TabStrip> WidgetControls::NewTabStrip(Control* container) {
  return std::make_unique<TabStripBox>(Parent(container));
}

}  // namespace platform
