// Key states as GetKeyState reports them, with the toggle that flips on
// every press the program sees.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "platform/keys.h"

namespace {

TEST(KeyState, ShiftToggleFlipsOnEveryPressThatReachesAWindow) {
  // Key state is kept outside the window, so it is reset to keep earlier presses from showing
  // here.
  platform::ResetKeyState();
  EXPECT_EQ(platform::GetKeyState(platform::kVkShift), 0);
  QWindow w;
  auto press = [&](int key, bool repeat = false) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(&w, &e);
  };
  press(Qt::Key_Shift);
  EXPECT_EQ(platform::GetKeyState(platform::kVkShift), 1);
  press(Qt::Key_Shift, true);  // held down: no new press
  // A press of another key leaves the Shift toggle as it was.
  press(Qt::Key_A);
  EXPECT_EQ(platform::GetKeyState(platform::kVkShift), 1);
  press(Qt::Key_Shift);
  EXPECT_EQ(platform::GetKeyState(platform::kVkShift), 0);
  press(Qt::Key_Control);
  EXPECT_EQ(platform::GetKeyState(platform::kVkControl), 1);
  EXPECT_EQ(platform::GetKeyState('A'), 0);
  platform::ResetKeyState();
  EXPECT_EQ(platform::GetKeyState(platform::kVkControl), 0);
}

TEST(KeyState, VirtualKeyCodesAndShiftBits) {
  struct Case { int qt; int vk; } cases[] = {
      {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_C, 67}, {Qt::Key_7, 55}, {Qt::Key_F1, 112},
      {Qt::Key_Return, 13}, {Qt::Key_Down, 40}, {Qt::Key_PageUp, 33}, {Qt::Key_Meta, 0}};
  // Qt key codes map to virtual key codes. A key with none, such as Meta, gives 0.
  for (const Case& c : cases) EXPECT_EQ(platform::VirtualKeyCode(c.qt), c.vk) << c.qt;
  // ShiftState packs Shift as 1, Control as 2 and Alt as 4, so Shift with Alt gives 1 + 4 = 5.
  EXPECT_EQ(platform::ShiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
  EXPECT_EQ(platform::ShiftState(Qt::ControlModifier), 2);
}

}  // namespace
