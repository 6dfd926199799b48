#pragma once
// The start procedure.
namespace shell {

// Returns false when another instance runs (nothing is shown); otherwise the
// main window is up and the caller runs the event loop.
bool Main();

}  // namespace shell
