#pragma once
// The shared state of the real-time monitor: connection settings, the
// recorder's identity and configuration, the register map of each phase, the
// ring of 86400 samples with its two slot counters, the engine state and the
// exchange buffers. Touched only on the UI thread.
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class CommPort;
class TcpClient;
class VbTimer;
}  // namespace platform

namespace realtime {

constexpr int kRingSlots = 86400;

struct RealIdentRec {
  std::string Model;    // 16 bytes, left-aligned, blank-filled
  std::string Serial;   // 8
  std::string Version;  // 8
};

// Channel settings as read, each word the register's signed value.
struct RealChSetRec {
  std::string Tag1, Tag2;  // 8 bytes each
  std::int32_t ColorNo = 0, InputType = 0, UnitNo = 0, Decimals = 0, Reg25 = 0, ScaleLow = 0, ScaleHigh = 0,
               CommonDecFlag = 0, ScaleKind = 0, LogParam1 = 0, LogParam2 = 0, LogExp1 = 0, LogExp2 = 0;
  bool operator==(const RealChSetRec&) const = default;
};

// A channel as drawing, the instant window and the export use it.
struct RealChRec {
  std::string Tag1, Tag2;  // at most 8 bytes
  std::int16_t ColorNo = 0, InputType = 0, UnitNo = 0, Decimals = 0, ScaleLow = 0, ScaleHigh = 0, LogParam1 = 0,
               LogParam2 = 0, LogExp1 = 0, LogExp2 = 0;
};

struct RealGroupRec {
  std::string Name;  // 16 bytes
  std::array<std::uint8_t, 10> Members{};
};

struct RealAlarmRec {
  std::array<std::uint8_t, 5> Alarm{};  // 1..4
};

struct RealSampleRec {
  std::int32_t SampleTime = 0;
  std::vector<std::int32_t> Values;
  std::uint8_t Valid = 0;
  std::uint8_t Spare = 0;
};

// Connection settings.
inline std::int32_t RealCommType = 0;  // 0 Ethernet, 1 RS-232C
inline std::int32_t RealCycleIdx = 0;
inline std::array<std::int16_t, 9> RealCycleTable{};  // 1..8
inline std::int16_t RealCycleSec = 0;
inline std::int32_t RealStation = 0;
inline std::int32_t RealComPort = 0;
inline std::int32_t RealBaudIdx = 0;
inline std::int32_t RealParityIdx = 0;
inline QString RealIPAddress;

// Identity and family.
inline RealIdentRec RealIdentity;
inline std::int16_t RealChCount = 0;
inline std::int16_t RealGroupCount = 0;
inline std::int16_t RealFileRecLen = 0;
inline std::string RealStoredSerial;

// Register map of the phases 0..7.
inline std::array<std::int32_t, 8> RealBlockStart{};
inline std::array<std::int32_t, 8> RealBlockCount{};
inline std::array<std::int32_t, 8> RealBlockRepeat{};
inline std::array<std::int16_t, 6> RealIdentOffsets{};
inline std::array<std::int16_t, 4> RealChTextOffsets{};
inline std::array<std::int16_t, 13> RealChWordOffsets{};
inline std::array<std::int16_t, 2> RealGroupTextOffsets{};
inline std::array<std::int16_t, 10> RealGroupMemberOffsets{};
inline std::int16_t RealCommonDecOffset = 0;
inline std::array<std::int16_t, 2> RealUnitTextOffsets{};
inline std::array<std::int16_t, 3> RealSampleOffsets{};

// Configuration.
inline std::vector<RealChSetRec> RealChSet;
inline std::vector<RealChSetRec> RealChSetStored;
inline std::vector<RealChRec> RealChTable;
inline std::vector<RealGroupRec> RealGroups;
inline std::array<std::int16_t, 8> RealGroupSize{};
inline std::int16_t RealSelGroup = 0;
inline std::array<std::string, 12> RealUnitTexts;
inline std::int32_t RealCommonDecimals = 0;
inline std::int32_t RealCommonDecStored = 0;
inline std::vector<RealAlarmRec> RealAlarmState;

// The ring and its counters.
inline std::vector<RealSampleRec> RealRing;
inline std::int32_t RealSampleSlot = 0;
inline std::int32_t RealDrawnSlot = 0;
inline std::int32_t RealSampleTime = 0;
inline std::int32_t RealNextDue = 0;
inline std::int16_t RealStoredCycleSec = 0;

// The trend's window: the right and left edge times of the last column
// build, and the slot of the last complete column.
inline std::int32_t RealWinStart = 0;
inline std::int32_t RealWinEnd = 0;
inline std::int32_t RealColEndSlot = 0;

// Engine.
inline bool RealRunning = false;
inline std::int16_t RealPhase = 0;
inline std::int16_t RealConnState = 0;
inline std::int32_t RealNextReg = 0;
inline std::int16_t RealRegsLeft = 0;
inline std::int16_t RealAnswerFill = 0;
inline std::int16_t RealZoomIdx = 3;
inline std::array<double, 6> RealZoomTable{};
// RealTrendOpen and RealInstantOpen live in core/state.h (the main window reads them).
// A work-file operation failed and no store has succeeded since: the state
// text keeps showing the error.
inline bool RealFileError = false;

// Exchange buffers.
inline std::array<std::uint8_t, 257> RealSendBuf{};
inline std::uint8_t RealSendLen = 0;
inline std::array<std::uint8_t, 257> RealRecvBuf{};
inline std::uint8_t RealRecvLen = 0;
inline std::uint8_t RealExpectLen = 0;
inline std::int32_t RealReqStart = 0;
inline std::int16_t RealReqCount = 0;
inline std::int16_t RealTransId = 0;
inline std::array<std::uint8_t, 10001> RealAnswerBuf{};

// The main window's serial port, socket and answer timer, which the engine
// drives (set by the main window, or by a test).
inline platform::CommPort* msComm = nullptr;
inline platform::TcpClient* winSock = nullptr;
inline platform::VbTimer* timerRealWait = nullptr;
// The MODBUS/TCP port; tests point it at their simulator.
inline int RealTcpPort = 502;

// Back to the start-up values (tests).
void ResetRealState();

}  // namespace realtime
