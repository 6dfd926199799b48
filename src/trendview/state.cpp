#include "trendview/state.h"

#include <QGuiApplication>

#include "core/state.h"

namespace trendview {
namespace {

std::function<std::int16_t()>& Reader() {
  static std::function<std::int16_t()> r;
  return r;
}

void Reset() {
  TrendResizeEnabled = false;
  Reader() = {};
}

const bool registered = [] {
  core::RegisterReset(&Reset);
  return true;
}();

}  // namespace

std::int16_t ShiftKeyState() {
  if (Reader()) return Reader()();
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) ? std::int16_t(-128) : std::int16_t(0);
}

void SetShiftKeyStateForTest(std::function<std::int16_t()> reader) { Reader() = std::move(reader); }

}  // namespace trendview
