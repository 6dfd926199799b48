#include "platform/mdiframe.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace platform {

MdiFrame::MdiFrame(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
}

QMdiSubWindow* MdiFrame::AddChild(QWidget* w) {
  QMdiSubWindow* sub = mdi_->addSubWindow(w);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  return sub;
}

void PlaceTwips(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QMdiSubWindow* ChildFrame(const QWidget* w) {
  for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
  return nullptr;
}

double OuterWidth(const QWidget* w) {
  const QWidget* f = ChildFrame(w);
  return PixelsToTwips((f ? f : w)->width());
}

double OuterHeight(const QWidget* w) {
  const QWidget* f = ChildFrame(w);
  return PixelsToTwips((f ? f : w)->height());
}

void SetOuterSize(QWidget* w, double width, double height) {
  const QSize outer(std::max(1, TwipsToPixels(width)), std::max(1, TwipsToPixels(height)));
  if (QMdiSubWindow* sub = ChildFrame(w)) sub->resize(outer);
  else w->resize(outer);
}

// The frame keeps its margins at its border and title bar whatever its size,
// also in the middle of a resize, when frame and client may disagree.
QSize FrameDecoration(const QMdiSubWindow* frame) {
  const QMargins m = frame->contentsMargins();
  return QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ClientSizeFor(const QWidget* w, double width, double height) {
  QSize client(TwipsToPixels(width), TwipsToPixels(height));
  if (const QMdiSubWindow* sub = ChildFrame(w)) client -= FrameDecoration(sub);
  return client.expandedTo(QSize(1, 1));
}

double MainFrameWidth(const QWidget* w) {
  if (const QMdiSubWindow* sub = ChildFrame(w))
    if (auto* frame = dynamic_cast<const MdiFrame*>(sub->window())) return frame->Width();
  return 0;
}

QMdiSubWindow* MdiFrame::ChildFrameOf(QWidget* w) const { return ChildFrame(w); }

QWidget* MdiFrame::ActiveForm() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  return sub ? sub->widget() : nullptr;
}

QList<QWidget*> MdiFrame::ChildForms() const {
  QList<QWidget*> out;
  for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
    if (sub->widget()) out.push_back(sub->widget());
  return out;
}

double MdiFrame::Left() const { return PixelsToTwips(frameGeometry().x()); }
double MdiFrame::Top() const { return PixelsToTwips(frameGeometry().y()); }
double MdiFrame::Width() const { return PixelsToTwips(frameGeometry().width()); }
double MdiFrame::Height() const { return PixelsToTwips(frameGeometry().height()); }

void MdiFrame::SetLeft(double twips) { move(TwipsToPixels(twips), frameGeometry().y()); }
void MdiFrame::SetTop(double twips) { move(frameGeometry().x(), TwipsToPixels(twips)); }
void MdiFrame::SetWidth(double twips) {
  int extra = frameGeometry().width() - width();
  resize(std::max(1, TwipsToPixels(twips) - extra), height());
}
void MdiFrame::SetHeight(double twips) {
  int extra = frameGeometry().height() - height();
  resize(width(), std::max(1, TwipsToPixels(twips) - extra));
}

void MdiFrame::KeepOnScreen() {
  QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect avail = screen->availableGeometry();
  QRect frame = frameGeometry();
  int extraW = frame.width() - width(), extraH = frame.height() - height();
  int w = std::min(frame.width(), avail.width());
  int h = std::min(frame.height(), avail.height());
  if (w != frame.width() || h != frame.height()) resize(w - extraW, h - extraH);
  int x = std::clamp(frame.x(), avail.left(), avail.right() - w + 1);
  int y = std::clamp(frame.y(), avail.top(), avail.bottom() - h + 1);
  if (x != frame.x() || y != frame.y()) move(x, y);
}

WindowState MdiFrame::State() const {
  if (isMinimized()) return WindowState::Minimized;
  if (isMaximized()) return WindowState::Maximized;
  return WindowState::Normal;
}

double MdiFrame::ScaleWidth() const { return PixelsToTwips(mdi_->viewport()->width()); }
double MdiFrame::ScaleHeight() const { return PixelsToTwips(mdi_->viewport()->height()); }

void MdiFrame::MoveChild(QWidget* childForm, double left, double top, double width, double height) {
  QWidget* w = ChildFrame(childForm);
  if (!w) w = childForm;
  w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), std::max(1, TwipsToPixels(width)),
                 std::max(1, TwipsToPixels(height)));
}

void MdiFrame::SetChildNormal(QWidget* childForm) {
  QWidget* w = ChildFrame(childForm);
  if (!w) w = childForm;
  if (w->isMinimized() || w->isMaximized()) w->showNormal();
}

bool MdiFrame::CloseChildren() {
  for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->close()) return false;
  }
  return true;
}

void MdiFrame::closeEvent(QCloseEvent* e) {
  if (!CloseChildren()) {
    e->ignore();
    return;
  }
  bool cancel = false;
  Unload(cancel);
  if (cancel) e->ignore(); else e->accept();
}

}  // namespace platform
