/*
 * Puts every real-time global back to its starting value. Counts, tables and buffers are emptied,
 * the zoom index is set to 3, the TCP port to 502, and both window pointers are cleared.
 */
#include "realtime/state.h"

#include "realtime/ui.h"

namespace realtime {

void ResetRealState() {
  RealCommType = 0;
  RealCycleIdx = 0;
  RealCycleTable = {};
  RealCycleSec = 0;
  RealStation = 0;
  RealComPort = 0;
  RealBaudIdx = 0;
  RealParityIdx = 0;
  RealIPAddress.clear();
  RealIdentity = {};
  RealChCount = RealGroupCount = RealFileRecLen = 0;
  RealStoredSerial.clear();
  RealBlockStart = {};
  RealBlockCount = {};
  RealBlockRepeat = {};
  RealChSet.clear();
  RealChSetStored.clear();
  RealChTable.clear();
  RealGroups.clear();
  RealGroupSize = {};
  RealSelGroup = 0;
  RealUnitTexts = {};
  RealCommonDecimals = RealCommonDecStored = 0;
  RealAlarmState.clear();
  RealRing.clear();
  RealSampleSlot = RealDrawnSlot = RealSampleTime = RealNextDue = 0;
  RealStoredCycleSec = 0;
  RealWinStart = RealWinEnd = RealColEndSlot = 0;
  RealRunning = false;
  RealPhase = RealConnState = 0;
  RealNextReg = 0;
  RealRegsLeft = RealAnswerFill = 0;
  // Index 3 picks the 1x entry once subRealUnitTableLoad has filled the zoom table.
  RealZoomIdx = 3;
  RealZoomTable = {};
  RealFileError = false;
  RealSendBuf = {};
  RealSendLen = 0;
  RealRecvBuf = {};
  RealRecvLen = RealExpectLen = 0;
  RealReqStart = 0;
  RealReqCount = 0;
  RealTransId = 0;
  RealAnswerBuf = {};
  // 502 is the standard Modbus TCP port.
  RealTcpPort = 502;
  RealTrendForm = nullptr;
  RealInstantForm = nullptr;
}

}  // namespace realtime
