#include "link/session.h"

#include "core/state.h"
#include "link/comm.h"
#include "link/fileread.h"
#include "link/host.h"
#include "link/settingsread.h"
#include "link/state.h"

namespace reclink {

void subComMonitorStart() {}

void subComSessionEnd() {
  // A start or a mailbox operation still in progress stops at its next step.
  ComSessionOpen = false;
  ComContinue = false;
  ComFileContinue = false;
  subComPortClose();
  Host& h = host();
  h.SetMenuEnabled(Menu::Start, true);
  h.SetMenuEnabled(Menu::End, false);
  h.SetButtonEnabled(36, false);
  h.SetButtonEnabled(35, true);
  if (h.MonitorModeChecked()) {
    subComFilesClose();
    h.SetMenuEnabled(Menu::Window, false);
    h.SetButtonEnabled(1, true);
    for (int b : {11, 12, 14, 20, 21}) h.SetButtonEnabled(b, false);
    h.SetButtonEnabled(34, true);
    h.SetMenuEnabled(Menu::File, true);
    h.SetMenuEnabled(Menu::FileRead, true);
    h.SetMenuEnabled(Menu::Setting, true);
  } else {
    h.SetButtonEnabled(1, true);
    h.SetButtonEnabled(34, true);
    h.SetMenuEnabled(Menu::File, true);
    h.SetMenuEnabled(Menu::RealTime, true);
    h.SetMenuEnabled(Menu::Setting, true);
    UnloadComFileread();
  }
}

}  // namespace reclink
