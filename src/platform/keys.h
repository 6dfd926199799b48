#pragma once
// Keys as the original's key events and GetKeyState report them: Windows
// virtual-key codes, the shift-state bits of the key events (1 Shift, 2 Ctrl,
// 4 Alt), and the 16-bit state of a key: negative while it is held down, and
// its toggle in the low bit, which flips on every press of the key that the
// program sees.
#include <Qt>
#include <cstdint>
#include <functional>

namespace platform {

constexpr int kVkShift = 16;
constexpr int kVkControl = 17;
constexpr int kVkMenu = 18;

// The virtual-key code of a Qt key; 0 for a key without one.
int VirtualKeyCode(int qtKey);
// The shift-state bits of the modifiers.
int ShiftState(Qt::KeyboardModifiers modifiers);

// GetKeyState for kVkShift, kVkControl and kVkMenu (other codes read 0):
// -128 or -127 while the key is down, 0 or 1 while it is up, the low bit
// being its toggle.
std::int16_t GetKeyState(int vk);
// Starts counting the key presses that flip the toggles; GetKeyState starts
// it too. Needs the application object.
void WatchKeyToggles();
// Tests: replace the reading (empty: the keyboard again).
void SetKeyStateForTest(std::function<std::int16_t(int vk)> reader);
// Tests: a press of the key as the program sees it (flips its toggle).
void NoteKeyPress(int vk);
// Puts the toggles back to 0 and drops the test reading.
void ResetKeyState();

}  // namespace platform
