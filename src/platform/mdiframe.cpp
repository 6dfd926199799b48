#include "platform/mdiframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace platform {

namespace {

// r kept within area: wholly where it fits, else as large as area but not
// below least, at area's left or top edge.
QRect FitInto(const QRect& r, const QRect& area, const QSize& least) {
  const QSize size = r.size().boundedTo(area.size()).expandedTo(least);
  return QRect(QPoint(std::clamp(r.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)),
                      std::clamp(r.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1))),
               size);
}

// The inner area, which knows when its windows are arranged (cascade,
// tiles) or scrolled rather than placed one by one.
class ChildArea : public QMdiArea {
 public:
  using QMdiArea::QMdiArea;
  bool Arranging() const { return arranging_ > 0; }

  class Arrangement {
   public:
    explicit Arrangement(QMdiArea* area) : area_(dynamic_cast<ChildArea*>(area)) {
      if (area_) ++area_->arranging_;
    }
    ~Arrangement() {
      if (area_) --area_->arranging_;
    }
    Arrangement(const Arrangement&) = delete;
    Arrangement& operator=(const Arrangement&) = delete;

   private:
    ChildArea* area_;
  };

  // What the area shows without scrolling while the windows other than
  // except lie where they are: they alone decide its scroll bars.
  QRect ViewBeside(const QMdiSubWindow* except) const {
    QRect others;
    for (const QMdiSubWindow* o : subWindowList())
      if (o != except && o->isVisible() && !o->isMinimized() && !o->isMaximized()) others |= o->geometry();
    const QSize full = contentsRect().size();
    const QSize bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
    QSize view = full;
    bool across = false, down = false;
    // A scroll bar in one direction narrows the view in the other.
    for (int pass = 0; pass < 2 && !others.isNull(); ++pass) {
      across = across || others.left() < 0 || others.right() >= view.width();
      down = down || others.top() < 0 || others.bottom() >= view.height();
      view = full - QSize(down ? bars.width() : 0, across ? bars.height() : 0);
    }
    return QRect(QPoint(0, 0), view.expandedTo(QSize(1, 1)));
  }

 protected:
  void scrollContentsBy(int dx, int dy) override {
    const Arrangement scrolling(this);
    QMdiArea::scrollContentsBy(dx, dy);
  }

 private:
  int arranging_ = 0;
};

// A child window's frame: fits itself into the area's view when the program
// places or sizes it, and is the user's once they move or size it by hand.
class ChildWindowFrame : public QMdiSubWindow {
 protected:
  // Dragging the title or an edge, and the system menu's Move and Size
  // (by keys or by the mouse), place the frame from within these.
  void mouseMoveEvent(QMouseEvent* e) override {
    const ByHand hand(this);
    QMdiSubWindow::mouseMoveEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    const ByHand hand(this);
    QMdiSubWindow::keyPressEvent(e);
  }
  void moveEvent(QMoveEvent* e) override {
    QMdiSubWindow::moveEvent(e);
    Placed();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMdiSubWindow::resizeEvent(e);
    Placed();
  }
  // Only as it opens: shown again with the main window, it stays as it was.
  void showEvent(QShowEvent* e) override {
    QMdiSubWindow::showEvent(e);
    if (opened_) return;
    opened_ = true;
    Placed();
  }

 private:
  class ByHand {
   public:
    explicit ByHand(ChildWindowFrame* f) : f_(f), was_(f->byHand_) { f->byHand_ = true; }
    ~ByHand() { f_->byHand_ = was_; }
    ByHand(const ByHand&) = delete;
    ByHand& operator=(const ByHand&) = delete;

   private:
    ChildWindowFrame* f_;
    bool was_;
  };

  void Placed() {
    if (isMinimized() || isMaximized()) return;
    if (byHand_) {
      users_ = true;
      return;
    }
    const auto* area = dynamic_cast<const ChildArea*>(mdiArea());
    if (users_ || fitting_ || !isVisible() || !area || area->Arranging()) return;
    const QSize least = (widget() ? LeastClientSize(widget()) + FrameDecoration(this) : QSize()).expandedTo(minimumSize());
    const QRect to = FitInto(geometry(), area->ViewBeside(this), least);
    if (to == geometry()) return;
    // A window whose resize handler gives it another size keeps that one.
    fitting_ = true;
    setGeometry(to);
    fitting_ = false;
  }

  bool opened_ = false;
  bool byHand_ = false;
  bool users_ = false;
  bool fitting_ = false;
};

// Keeps a scrolled client's area as large as its window.
class FillWindow : public QObject {
 public:
  FillWindow(QWidget* w, QWidget* area) : QObject(area), area_(area) {
    area->setGeometry(w->rect());
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) area_->setGeometry(static_cast<QWidget*>(o)->rect());
    return false;
  }

 private:
  QWidget* area_;
};

}  // namespace

MdiFrame::MdiFrame(QWidget* parent) : QMainWindow(parent), mdi_(new ChildArea(this)) {
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
}

QMdiSubWindow* MdiFrame::AddChild(QWidget* w) {
  auto* frame = new ChildWindowFrame;
  frame->setWidget(w);
  QMdiSubWindow* sub = mdi_->addSubWindow(frame);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  return sub;
}

void SetLeastClientSize(QWidget* w, const QSize& client) { w->setProperty("leastClientSize", client); }

QSize LeastClientSize(const QWidget* w) {
  const QVariant least = w->property("leastClientSize");
  return least.isValid() ? least.toSize() : w->minimumSize();
}

QWidget* ScrolledClient(QWidget* w) {
  auto* area = new QScrollArea(w);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  auto* client = new QWidget;
  area->setWidget(client);
  new FillWindow(w, area);
  return client;
}

void SetClientExtent(QWidget* client, const QSize& extent) { client->setMinimumSize(extent); }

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

void SetClientSize(QWidget* w, QSize client) {
  if (QMdiSubWindow* sub = ChildFrame(w)) {
    const QSize deco = FrameDecoration(sub);
    sub->resize(client + deco);
    client = (sub->size() - deco).expandedTo(QSize(1, 1));
  }
  if (w->size() != client) w->resize(client);
}

QSize ClientSizeFor(const QWidget* w, double width, double height) {
  QSize client(TwipsToPixels(width), TwipsToPixels(height));
  if (const QMdiSubWindow* sub = ChildFrame(w)) client -= FrameDecoration(sub);
  return client.expandedTo(QSize(1, 1));
}

namespace {

// What the frame adds to a top-level window's client, in pixels.
QSize FrameExtra(const QWidget* w) { return w->frameGeometry().size() - w->size(); }

bool Framed(const QSize& extra) { return extra.width() > 0 || extra.height() > 0; }

// A window system frames its windows alike: until a window has its own frame,
// that of another shown window stands in for it.
QSize ExpectedFrameExtra(const QWidget* w) {
  const QSize own = FrameExtra(w);
  if (Framed(own)) return own;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (top == w || !top->isVisible() || top->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
    if (top->windowType() != Qt::Window && top->windowType() != Qt::Dialog) continue;
    const QSize extra = FrameExtra(top);
    if (Framed(extra)) return extra;
  }
  return {0, 0};
}

// Gives the window the outer rectangle, its frame being extra.
void PlaceFrame(QWidget* w, const QRect& outer, const QSize& extra) {
  const QSize client = (outer.size() - extra).expandedTo(QSize(1, 1));
  if (w->size() != client) w->resize(client);
  if (w->frameGeometry().topLeft() != outer.topLeft()) w->move(outer.topLeft());
}

// The outer rectangle that the window is to take within area, of the outer
// size wanted where the area holds it.
QRect FittedFrame(const QWidget* w, const QRect& area, bool fill, const QSize& wanted, const QSize& extra) {
  if (fill) return area;
  // A window that cannot be made as small keeps its least size.
  return FitInto(QRect(w->frameGeometry().topLeft(), wanted), area, w->minimumSize() + extra);
}

// Watches a window that was fitted before the window system framed it, and
// fits it again once its own frame differs from the one assumed: the outer
// size wanted stays, the client gives way to the frame (else a stored
// placement would grow by the frame at every start). A size set since
// stands. By its first activation the window is framed: the watch ends.
class FrameRefit : public QObject {
 public:
  FrameRefit(QWidget* w, const QRect& area, bool fill, const QSize& wanted, const QSize& assumed)
      : QObject(w), w_(w), area_(area), fill_(fill), wanted_(wanted), assumed_(assumed), fitted_(w->size()) {
    setObjectName(QStringLiteral("FrameRefit"));
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (done_ || o != w_ || (t != QEvent::Show && t != QEvent::Move && t != QEvent::Resize && t != QEvent::WindowActivate))
      return false;
    const bool normal = !(w_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QSize extra = FrameExtra(w_);
    if (w_->size() != fitted_ || !normal) {
      done_ = true;
    } else if (w_->isVisible() && Framed(extra) && extra != assumed_) {
      done_ = true;
      PlaceFrame(w_, FittedFrame(w_, area_, fill_, wanted_, extra), extra);
    }
    if (t == QEvent::WindowActivate) done_ = true;
    if (done_) deleteLater();
    return false;
  }

 private:
  QWidget* w_;
  QRect area_;
  bool fill_;
  QSize wanted_;
  QSize assumed_;
  QSize fitted_;
  bool done_ = false;
};

}  // namespace

void FitFrame(QWidget* w, const QRect& area, bool fill) {
  for (QObject* old : w->findChildren<QObject*>(QStringLiteral("FrameRefit"), Qt::FindDirectChildrenOnly)) delete old;
  // The outer size as the window was given it (its own frame, none yet
  // before the window system frames it).
  const QSize wanted = w->frameGeometry().size();
  const QSize extra = ExpectedFrameExtra(w);
  PlaceFrame(w, FittedFrame(w, area, fill, wanted, extra), extra);
  if (!(w->isVisible() && Framed(FrameExtra(w)))) new FrameRefit(w, area, fill, wanted, extra);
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
  FitFrame(this, screen->availableGeometry(), false);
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
  auto* sub = qobject_cast<QMdiSubWindow*>(w);
  const ChildArea::Arrangement tile(sub ? sub->mdiArea() : nullptr);
  w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), std::max(1, TwipsToPixels(width)),
                 std::max(1, TwipsToPixels(height)));
}

void MdiFrame::SetChildNormal(QWidget* childForm) {
  QWidget* w = ChildFrame(childForm);
  if (!w) w = childForm;
  if (w->isMinimized() || w->isMaximized()) w->showNormal();
}

// Qt's cascade arranges the windows in the area's window order and leaves
// their stacking as it was; both follow the order here.
void MdiFrame::Cascade() {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::CreationOrder);
  if (active && order.removeOne(active)) order.push_back(active);
  // Minimized windows take no part; they stay below.
  for (QMdiSubWindow* sub : order)
    if (!sub->isMinimized()) sub->raise();
  const ChildArea::Arrangement cascade(mdi_);
  const QMdiArea::WindowOrder was = mdi_->activationOrder();
  mdi_->setActivationOrder(QMdiArea::StackingOrder);
  mdi_->cascadeSubWindows();
  mdi_->setActivationOrder(was);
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
