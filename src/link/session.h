#pragma once
// A communication session with the recorder: the on-line monitor's start and
// the end of either kind of session (monitor or reading files).
namespace reclink {

void subComMonitorStart();
void subComSessionEnd();

}  // namespace reclink
