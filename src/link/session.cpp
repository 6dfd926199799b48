/*
 * Starts an on-line monitor session and ends either kind of session. The start prepares the link
 * slot, refuses a map lacking the monitor's entries, opens the port, derives the poll parameters
 * from group V and checks that they fit one block, reads the recorder's settings, then opens the
 * trend window. Every failure on the way goes to subComSessionEnd, which clears the session flags,
 * closes the port and restores the controls for the current mode.
 */
#include "link/session.h"

#include "core/state.h"
#include "link/comm.h"
#include "link/fileread.h"
#include "link/host.h"
#include "link/livewindows.h"
#include "link/monitor.h"
#include "link/regmap.h"
#include "link/settingsread.h"
#include "link/state.h"

namespace reclink {

void subComMonitorStart() {
  ComSessionOpen = true;
  core::CurFileNo = core::kLinkSlot;
  MonWrapped = false;
  MonFirstPoll = true;
  MonData.Sample.assign(kRing + 1, MonSample{});
  AlarmHistoryData.assign(static_cast<std::size_t>(kRing + 1) * (kMonPositions + 1) * 5, 0);
  core::FileRec& f = core::FileRecArr[core::kLinkSlot];
  f.DiCount = kMonDis;
  f.AnalogCount = kMonChannels;
  f.TotalChannels = kMonChannels + kMonDis;
  MonTick = 0;
  // A map without the entries the session addresses is refused before the
  // port opens: a missing entry must not read as register 0.
  if (!FuncRegMapCheck(MonitorRegNeeds())) return subComSessionEnd();
  subCrcTableInit();
  FuncComPortOpen();
  // Looking up V with the blank entry also sets CurRegBlockRegs, which the next line reads, so
  // these two lines keep their order.
  MonPollPar[1] = GetRegAddress("V  ", "    ") - 30001;
  MonPollPar[2] = CurRegBlockRegs;
  // Twice the block's registers plus five, the same reply length ReadBlock passes for a block of
  // that many registers.
  MonPollPar[3] = 2 * MonPollPar[2] + 5;
  MonPollPar[4] = GetRegAddress("V  ", "GTIM");
  MonPollPar[5] = GetRegAddress("V  ", "DIB ");
  MonPollPar[6] = GetRegAddress("V  ", "ALMB");
  MonPollPar[7] = GetRegAddress("V  ", "PV  ");
  // The V block must hold 1..125 registers and contain the 30 channel values from PV, 8 registers
  // from ALMB, 2 from GTIM and the DIB register.
  if (MonPollPar[2] < 1 || MonPollPar[2] > 125 || MonPollPar[7] + kMonChannels > MonPollPar[2] ||
      MonPollPar[6] + 8 > MonPollPar[2] || MonPollPar[4] + 2 > MonPollPar[2] || MonPollPar[5] >= MonPollPar[2]) {
    FuncRegMapCheck({{"V  ", "SIZE"}});
    return subComSessionEnd();
  }
  if (!FuncComSettingRead() || !ComSessionOpen) return subComSessionEnd();
  UnloadComWindows();
  core::DisplayRecArr[core::kLinkSlot].GroupNo = 1;
  core::DisplayMode = 2;
  OpenComTrend(QStringLiteral("Trend Viewer"));
  Host& h = host();
  h.SetMenuEnabled(Menu::Window, true);
  for (int b : {11, 12, 14, 20, 21}) h.SetButtonEnabled(b, true);
  h.SetTimer2(true);
}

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
  // In monitor mode the session's two files are closed as well; otherwise the file-read window is
  // unloaded.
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
