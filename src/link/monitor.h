#pragma once
// The on-line monitor's poll: one read of the recorder's present values every
// 100 ms, one recorded sample per recorder second.
namespace reclink {

void Timer2_Timer();

}  // namespace reclink
