/*
 * Reproduces Windows key reporting on Qt: VirtualKeyCode maps Qt keys to virtual-key codes,
 * ShiftState packs modifiers into bits, and GetKeyState combines Qt's live modifier query with a
 * toggle per Shift, Ctrl and Alt. An application-wide event filter, installed once by
 * WatchKeyToggles, flips a toggle on each non-repeated press; tests may replace the reading or
 * note presses directly.
 */
#include "platform/keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWindow>
#include <array>

namespace platform {
namespace {

std::array<bool, 3> toggles{};  // Shift, Ctrl, Alt

// Maps Shift, Ctrl and Alt to slots 0, 1 and 2 of toggles; any other code gives -1, which
// GetKeyState reads as 0.
int ToggleIndex(int vk) { return vk == kVkShift ? 0 : vk == kVkControl ? 1 : vk == kVkMenu ? 2 : -1; }

std::function<std::int16_t(int)>& Reader() {
  static std::function<std::int16_t(int)> r;
  return r;
}

// Sees every key press of the application before its target does.
class ToggleWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // A press from the keyboard reaches its top-level window once, before the
    // widgets that pass it on to their parents.
    if (e->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched)) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Auto-repeat presses are skipped, so a held key flips its toggle only once.
      if (!k->isAutoRepeat()) NoteKeyPress(VirtualKeyCode(k->key()));
    }
    return false;
  }
};

ToggleWatch* watch = nullptr;

}  // namespace

int VirtualKeyCode(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  // F1..F24 follow one another in Qt, so F1 becomes 112 and, for example, F5 becomes 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return kVkShift;
    case Qt::Key_Control: return kVkControl;
    case Qt::Key_Alt: return kVkMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

int ShiftState(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

void WatchKeyToggles() {
  // Installs only once, and not before an application object exists.
  if (watch || !QCoreApplication::instance()) return;
  watch = new ToggleWatch(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(watch);
}

std::int16_t GetKeyState(int vk) {
  if (Reader()) return Reader()(vk);
  WatchKeyToggles();
  const int i = ToggleIndex(vk);
  if (i < 0) return 0;
  bool down = false;
  // Modifiers are queried only from a GUI application; otherwise the key reads as up.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    down = (m & (i == 0 ? Qt::ShiftModifier : i == 1 ? Qt::ControlModifier : Qt::AltModifier)) != 0;
  }
  // Down sets -128 and the toggle adds the low bit: Ctrl held with its toggle set gives -127.
  return static_cast<std::int16_t>((down ? -128 : 0) | (toggles[i] ? 1 : 0));
}

void SetKeyStateForTest(std::function<std::int16_t(int)> reader) { Reader() = std::move(reader); }

void NoteKeyPress(int vk) {
  const int i = ToggleIndex(vk);
  if (i >= 0) toggles[i] = !toggles[i];
}

void ResetKeyState() {
  toggles = {};
  Reader() = {};
}

}  // namespace platform
