#pragma once
// The acquisition engine: the exchange of one register block (a state
// machine on the 50 ms tick), the schedule of the phases and samples (100 ms
// tick), the display tick (1 s), Start and Stop, and the decoding of each
// phase's answer.
#include <cstdint>
#include <string>

namespace realtime {

// Timer ticks of the main window.
void timerRealConnect_Timer();
void timerRealWait_Timer();
void timerRealSchedule_Timer();
void timerRealDisp_Timer();

// Buttons of the trend window.
void cmdStart_Click();
void subRealStop();
void subRealCommError();

// The exchange.
bool FuncRealPortOpen();
void subSendData();
void subReceiveData();
std::int32_t FuncCrc16(bool useSendFrame);
// Text and register values of the current phase's answer.
std::string GetStrToStr(int byteIndex, int byteCount);
std::int16_t GetStrToWord(int byteIndex);

// Decodes the block just read and moves to the next phase.
void subGroupDataGet();

// Lamp colours (red in the low byte).
constexpr std::uint32_t kLampBlue = 0xDD0000;
constexpr std::uint32_t kLampRed = 0xDD;
constexpr std::uint32_t kLampGrey = 0x888888;

}  // namespace realtime
