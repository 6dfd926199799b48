#pragma once
// The scroll bar of a trend window kept in step with the visible window.
namespace trend {
void subScrollSet();
void subScrollSet_Ver();
void subScrollMove();
void subScrollMove_Ver();
}  // namespace trend
