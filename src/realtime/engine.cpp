// The schedule of a run, Start and Stop, the communication error, the display
// tick and the decoding of each phase's answer.
#include "realtime/engine.h"

#include "core/settings.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/commport.h"
#include "platform/msgbox.h"
#include "platform/tcpclient.h"
#include "platform/vbtimer.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/ui.h"
#include "realtime/workfiles.h"

namespace realtime {
namespace {

// Shared by stop and the communication error; each part is closed only when open, and the
// answer-wait timer is stopped.
void CloseLink() {
  if (msComm && msComm->PortOpen()) msComm->SetPortOpen(false);
  if (winSock && winSock->GetState() != platform::TcpClient::sckClosed) winSock->Close();
  if (timerRealWait) timerRealWait->SetEnabled(false);
}

// text(r, n) and word(r) of the phase's registers.
std::string Text(int reg, int bytes) { return GetStrToStr(2 * reg, bytes); }
// Registers are two bytes wide, so register r starts at byte 2r: Text(16, 8) starts at byte 32.
std::int32_t Word(int reg) { return GetStrToWord(2 * reg); }

// The model is in registers 0 to 7 and is trimmed before being fixed to 16 characters; serial and
// version take four registers each, from 16 and 24.
void DecodeIdentity() {
  RealIdentity.Model = FixText(platform::TrimBlanks(Text(0, 16)), 16);
  RealIdentity.Serial = FixText(Text(16, 8), 8);
  RealIdentity.Version = FixText(Text(24, 8), 8);
}

// False for a model of another family, changing nothing; buffers are reallocated only when the
// channel count changes, the register map every time.
bool SetFamily(int family) {
  if (GetFamilyOfModel(RealIdentity.Model) != family) return false;
  if (RealChCount != family) {
    RealChCount = static_cast<std::int16_t>(family);
    // The 72-channel family has eight groups, the 30-channel one four.
    RealGroupCount = family == 72 ? 8 : 4;
    subRealBufferAlloc();
  }
  subRealRegisterMap();
  RealPhase = 2;
  return true;
}

// Each channel has 64 registers: channel 2 starts at register 128 and its colour is at 136; log
// parameters are read only for a nonzero scale kind.
void DecodeChannels() {
  const bool common = GetVersionNumber(RealIdentity.Version) >= 14;
  RealChSet.resize(static_cast<std::size_t>(RealChCount));
  for (int k = 0; k < RealChCount; ++k) {
    const int b = 64 * k;
    RealChSetRec& c = RealChSet[k];
    c.Tag1 = FixText(Text(b, 8), 8);
    c.Tag2 = FixText(Text(b + 4, 8), 8);
    c.ColorNo = Word(b + 8);
    c.InputType = Word(b + 9);
    c.UnitNo = Word(b + 11);
    c.Decimals = Word(b + 17);
    c.Reg25 = Word(b + 25);
    c.ScaleLow = Word(b + 27);
    c.ScaleHigh = Word(b + 28);
    c.CommonDecFlag = common ? Word(b + 35) : 0;
    c.ScaleKind = Word(b + 19);
    const bool log = c.ScaleKind != 0;
    c.LogParam1 = log ? Word(b + 13) : 0;
    c.LogParam2 = log ? Word(b + 14) : 0;
    c.LogExp1 = log ? Word(b + 15) : 0;
    c.LogExp2 = log ? Word(b + 16) : 0;
  }
}

// A member that names no channel of the family is an empty place.
void DecodeGroups() {
  RealGroups.resize(static_cast<std::size_t>(RealGroupCount));
  for (int g = 0; g < RealGroupCount; ++g) {
    // Each group has 18 registers, 8 for the name and 10 member words; group 1's members are
    // registers 26 to 35.
    const int b = 18 * g;
    RealGroups[g].Name = FixText(Text(b, 16), 16);
    for (int j = 0; j < 10; ++j) {
      const std::int32_t m = Word(b + 8 + j);
      RealGroups[g].Members[j] = m >= 1 && m <= RealChCount ? static_cast<std::uint8_t>(m) : 0;
    }
  }
}

// An index of 0..7 reads entry index + 1, which must be positive.
bool CycleUsable() {
  return RealCycleIdx >= 0 && RealCycleIdx <= 7 && RealCycleTable[RealCycleIdx + 1] > 0;
}

void DecodeUnitsAndPrepare() {
  // Unit i is 7 bytes starting at register 7i.
  for (int i = 0; i < 12; ++i) RealUnitTexts[i] = FixText(Text(7 * i, 7), 7);
  subRealChTableBuild();
  subRealGroupSizeSet();
  subRealUnitTextsToTable();
  if (!CycleUsable()) {
    // No cycle to sample on: the run cannot go on.
    subRealCommError();
    return;
  }
  RealCycleSec = RealCycleTable[RealCycleIdx + 1];
  RealSelGroup = GetFirstGroup();
  if (RealTrendForm) RealTrendForm->RebuildTabs();
  if (core::RealInstantOpen && RealInstantForm) RealInstantForm->RebuildTabs();
  if (RealTrendForm) {
    RealTrendForm->SetScaleChMax(GetScaleChMax());
    RealTrendForm->SelectFirstTab();
  }
  RealPhase = 6;
}

void SetUp() {
  RealSampleSlot = 0;
  RealDrawnSlot = 0;
  const std::int64_t now = platform::NowSeconds();
  // Sample times fall on whole cycles: at now 1000 with a 60-second cycle the time is 960, with
  // the next sample due at 1020.
  RealSampleTime = static_cast<std::int32_t>(now - now % RealCycleSec);
  RealNextDue = RealSampleTime + RealCycleSec;
  // A work-file failure is reported, but setup still reaches phase 7.
  if (!FuncRealSetFileSave()) subRealFileError();
  subRealKeepOrDiscard();
  // The cycle in the settings file describes the work files from now on.
  core::FuncIniWrite(std::to_string(RealCycleIdx), "CYCLE", "REALTIME", core::IniPath());
  if (RealTrendForm) {
    RealTrendForm->SetFormEnabled(true);
    RealTrendForm->SetAnalyzeInstEnabled(true);
  }
  RealPhase = 7;
  if (RealTrendForm) RealTrendForm->SetLampTimer(false);
}

}  // namespace

// The schedule timer begins exchanges once RealRunning is set, starting from phase 0.
void cmdStart_Click() {
  // A station that a request frame cannot carry would fail every block and
  // reconnect without end: the run does not start.
  if (RealStation < 0 || RealStation > 255) {
    QString range = core::ReplacePlaceholder(core::UiText(20115), QStringLiteral("@FORMIN@"), QStringLiteral("0"));
    range = core::ReplacePlaceholder(range, QStringLiteral("@FORMAX@"), QStringLiteral("255"));
    platform::MsgBox(core::UiText(19723).trimmed() + QStringLiteral(": ") + range, platform::vbOKOnly);
    return;
  }
  RealPhase = 0;
  subIdentBlockSet();
  RealRunning = true;
  if (SetRealMenuEnabled) SetRealMenuEnabled(false);
  if (RealTrendForm) {
    RealTrendForm->SetStartEnabled(false);
    RealTrendForm->SetUpDownsEnabled(true);
  }
}

// Unlike the communication error, this clears RealRunning, so no further exchange starts.
void subRealStop() {
  if (RealTrendForm) RealTrendForm->SetLampTimer(false);
  RealConnState = 0;
  RealRunning = false;
  CloseLink();
  if (RealTrendForm) RealTrendForm->SetFormEnabled(true);
  if (SetRealMenuEnabled) SetRealMenuEnabled(true);
  if (RealTrendForm) {
    RealTrendForm->SetStartEnabled(true);
    RealTrendForm->SetLamp(kLampBlue);
  }
}

void subRealCommError() {
  RealConnState = 0;
  CloseLink();
  if (RealTrendForm) RealTrendForm->SetFormEnabled(true);
  // RealRunning stays set, so the next tick retries: from phase 0 during setup, or with the next
  // due sample in phase 7.
  if (RealPhase != 7) RealPhase = 0;
  if (RealTrendForm) {
    RealTrendForm->SetLamp(kLampBlue);
    RealTrendForm->SetStateText(core::UiText(19751));
  }
}

// Link state 0 is idle, and a new exchange is prepared for the current phase; state 4 means the
// answer is complete, and it is decoded before returning to idle.
void timerRealSchedule_Timer() {
  if (!RealRunning) return;
  if (RealConnState == 0) {
    if (RealPhase == 7) {
      if (RealCycleSec <= 0) return;
      const std::int64_t now = platform::NowSeconds();
      if (now < RealNextDue) return;
      // A late tick still aligns: at now 1025 with a 10-second cycle the sample time is 1020, next
      // due at 1030.
      RealSampleTime = static_cast<std::int32_t>(now - now % RealCycleSec);
      RealNextDue = RealSampleTime + RealCycleSec;
    }
    if (RealPhase < 0 || RealPhase > 7) return;
    RealRegsLeft = static_cast<std::int16_t>(RealBlockCount[RealPhase] * RealBlockRepeat[RealPhase]);
    RealAnswerFill = 0;
    RealNextReg = RealBlockStart[RealPhase];
    RealConnState = 1;
  } else if (RealConnState == 4) {
    subGroupDataGet();
    // A work-file error stays in view until a sample is stored again.
    if (RealPhase != 0 && RealPhase != 1 && RealTrendForm && !RealFileError)
      RealTrendForm->SetStateText(core::UiText(19750));
    RealConnState = 0;
  }
}

void timerRealDisp_Timer() {
  // Draws only when a sample has been stored since the last draw.
  if (RealSampleSlot == RealDrawnSlot) return;
  if (!RealTrendForm) return;
  RealTrendForm->DrawTrend();
  if (core::RealInstantOpen && RealInstantForm) RealInstantForm->subRealInstantSet();
}

void subGroupDataGet() {
  // Answers move the phase on: 0 or 1 identity, 2 channels, 3 groups, 4 common decimals, 5 units,
  // 6 setup, 7 each sample.
  switch (RealPhase) {
    case 0:
      if (RealTrendForm) RealTrendForm->SetLampTimer(true);
      DecodeIdentity();
      // A model outside the 30-channel family is tried as a 72-channel one in phase 1; failing
      // both is a communication error.
      if (!SetFamily(30)) RealPhase = 1;
      break;
    case 1:
      DecodeIdentity();
      if (!SetFamily(72)) subRealCommError();
      break;
    case 2:
      if (RealTrendForm) {
        RealTrendForm->SetLampTimer(true);
        RealTrendForm->SetFormEnabled(false);
      }
      DecodeChannels();
      RealPhase = 3;
      break;
    case 3:
      DecodeGroups();
      RealPhase = 4;
      break;
    case 4:
      // Register 16 holds common decimals only from version 14.
      RealCommonDecimals = GetVersionNumber(RealIdentity.Version) >= 14 ? Word(16) : 0;
      RealPhase = 5;
      break;
    case 5:
      DecodeUnitsAndPrepare();
      break;
    case 6:
      SetUp();
      break;
    case 7:
      // Only the two families have a store; any other channel count stores nothing.
      if (RealChCount == 30) subRealFileSave30();
      else if (RealChCount == 72) subRealFileSave72();
      if (RealTrendForm) RealTrendForm->SetLamp(kLampBlue);
      break;
    default:
      break;
  }
}

}  // namespace realtime
