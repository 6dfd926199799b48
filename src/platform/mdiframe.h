#pragma once
// The MDI frame: a main window whose inner area holds the child windows.
// Positions and sizes are in twips (15 to a screen pixel), as the program
// stores and computes them.
#include <QList>
#include <QMainWindow>

#include "platform/surface.h"  // kTwipsPerPixel

class QMdiArea;
class QMdiSubWindow;

namespace platform {

inline int TwipsToPixels(double twips) { return static_cast<int>(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
inline double PixelsToTwips(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }
// Sets a control's position and size given in twips.
void PlaceTwips(QWidget* w, double left, double top, double width, double height);

// The child-window frame that holds w (w itself when it is one), or nullptr.
QMdiSubWindow* ChildFrame(const QWidget* w);
// Outer size of a child window in twips: its frame's, or its own without one.
double OuterWidth(const QWidget* w);
double OuterHeight(const QWidget* w);
// Sets the outer size of a child window in twips: its frame's, or its own
// without one.
void SetOuterSize(QWidget* w, double width, double height);
// Gives a child window this client size, its frame growing with it; the
// client then fills the frame as it ends up (the area may have fitted it
// into its view, or enlarged it to its least size).
void SetClientSize(QWidget* w, QSize client);
// The client size that the child window's frame turns into the outer size
// given in twips (that size itself without a frame).
QSize ClientSizeFor(const QWidget* w, double width, double height);
// Outer width in twips of the main window that holds a child window, 0 when
// it has none.
double MainFrameWidth(const QWidget* w);
// The frame's border and title bar around a child window's client, in pixels.
QSize FrameDecoration(const QMdiSubWindow* frame);

// A child window's least client size in pixels: the size below which its
// own layout will not let it go (a resize handler that enlarges it again).
// The area never fits a window into its view below it. Without one, the
// client's minimum size counts.
void SetLeastClientSize(QWidget* w, const QSize& client);
QSize LeastClientSize(const QWidget* w);

// A client for a window whose controls stand at fixed places: made smaller
// than extent, the window shows scroll bars that reach the rest. Controls
// are placed on it as they would be on the window itself.
QWidget* ScrolledClient(QWidget* w);
void SetClientExtent(QWidget* client, const QSize& extent);

// Keeps a top-level window's frame, title bar and borders included, within
// area: made smaller where it is larger, then moved into it; with fill, the
// frame takes the whole area. A window system frames a window only once it
// shows it: until then the frame of another framed window stands in, and the
// window is fitted again when its own frame turns out otherwise.
void FitFrame(QWidget* w, const QRect& area, bool fill);

enum class WindowState { Normal, Minimized, Maximized };

class MdiFrame : public QMainWindow {
 public:
  explicit MdiFrame(QWidget* parent = nullptr);

  // Child windows are kept within the view of the inner area (what it shows
  // without scrolling) whenever the program opens, moves or sizes them: as
  // large as the view at most, never below their least size (then at the
  // view's top left). A window the user has moved or sized by hand, and a
  // minimized or maximized one, is left as it is; so are the places that
  // the cascade and the tiles give.

  QMdiArea* mdiArea() const { return mdi_; }

  // Adds a widget as a child window; it is deleted when it closes.
  QMdiSubWindow* AddChild(QWidget* w);
  // The child window (its frame) that holds w, or nullptr.
  QMdiSubWindow* ChildFrameOf(QWidget* w) const;
  // The widget of the active child window, or nullptr.
  QWidget* ActiveForm() const;
  // The widgets of all child windows, in creation order.
  QList<QWidget*> ChildForms() const;

  // Outer position and size of the frame, in twips.
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void SetLeft(double twips);
  void SetTop(double twips);
  void SetWidth(double twips);
  void SetHeight(double twips);
  // Keeps the frame within the screen's available area when its placement
  // left it off or made it larger.
  void KeepOnScreen();
  WindowState State() const;

  // Inner area (where child windows are placed), in twips.
  double ScaleWidth() const;
  double ScaleHeight() const;

  // Places a child window inside the inner area, in twips, as an arrangement
  // (a tile) places it: where it is put stands, also beyond the view.
  static void MoveChild(QWidget* childForm, double left, double top, double width, double height);
  static void SetChildNormal(QWidget* childForm);
  // The platform's cascade of the child windows, each at the size it opens
  // with: the others in their order, the active one last and on top, each
  // above the one before it, so that every title bar stays in sight.
  void Cascade();

 protected:
  // Closing: every child window is closed first (any may refuse, which stops
  // the close), then Unload decides. Set cancel to keep the frame open.
  virtual void Unload(bool& cancel) {}
  void closeEvent(QCloseEvent* e) override;
  // Closes every child; false when one refused.
  bool CloseChildren();

 private:
  QMdiArea* mdi_;
};

}  // namespace platform
