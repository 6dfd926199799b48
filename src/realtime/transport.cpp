// The exchange of one register block: open the link, one request of at most
// 64 registers in flight, each answer checked and appended to RealAnswerBuf,
// the link closed when the block is complete or has failed.
#include <QByteArray>

#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/commport.h"
#include "platform/crc16.h"
#include "platform/tcpclient.h"
#include "platform/vbtimer.h"
#include "realtime/engine.h"
#include "realtime/state.h"
#include "realtime/ui.h"

namespace realtime {
namespace {

// The wait timer's own tick disables it, so a disabled timer means the answer time has run out.
// With no timer the wait counts as expired at once, so any state that waits fails on its first
// check.
bool WaitExpired() { return !timerRealWait || !timerRealWait->Enabled(); }

// The answer time-out counts from the request just sent and never ends
// before its 5 seconds.
void RestartWait() {
  if (!timerRealWait) return;
  timerRealWait->SetPrecise(true);
  // Disabling before enabling restarts the count even when the timer is still running from an
  // earlier request.
  timerRealWait->SetEnabled(false);
  timerRealWait->SetEnabled(true);
}

// Any parity index other than 1 or 2 means none; for example RealBaudIdx 1 and RealParityIdx 2
// give "19200,E,8,1".
QString SerialSettingsText() {
  QString s = RealBaudIdx == 0 ? QStringLiteral("9600,") : QStringLiteral("19200,");
  s += RealParityIdx == 1 ? QStringLiteral("O,") : RealParityIdx == 2 ? QStringLiteral("E,") : QStringLiteral("N,");
  return s + QStringLiteral("8,1");
}

// State 1 to state 2. The serial port is only closed and configured here and is opened later by
// SendWhenReady. The socket connects without blocking, so SendWhenReady must poll its state.
void OpenLink() {
  if (RealTrendForm) RealTrendForm->SetLamp(kLampRed);
  if (RealCommType != 0) {
    if (msComm) {
      if (msComm->PortOpen()) msComm->SetPortOpen(false);
      msComm->SetPort(RealComPort);
      msComm->SetSettings(SerialSettingsText());
      msComm->SetHandshaking(0);
    }
  } else if (winSock) {
    if (winSock->GetState() != platform::TcpClient::sckClosed) winSock->Close();
    winSock->RemoteHost = RealIPAddress;
    winSock->RemotePort = RealTcpPort;
    winSock->Connect();
  }
  // The 5 seconds cover the connection too.
  RestartWait();
  RealConnState = 2;
}

// State 2: send the next request once the link is up. A serial port that will not open fails at
// once. A socket still connecting is given until the answer time expires, and any other socket
// state fails at once.
void SendWhenReady() {
  if (RealCommType != 0) {
    if (FuncRealPortOpen()) {
      RealConnState = 3;
      subSendData();
    } else {
      subRealCommError();
    }
    return;
  }
  const int st = winSock ? winSock->GetState() : platform::TcpClient::sckError;
  if (st == platform::TcpClient::sckConnected) {
    RealConnState = 3;
    subSendData();
  } else if (st == platform::TcpClient::sckConnecting || st == platform::TcpClient::sckResolvingHost) {
    if (WaitExpired()) subRealCommError();
  } else {
    subRealCommError();
  }
}

}  // namespace

// The connection state machine, advanced one step per tick: 1 opens the link, 2 sends a request, 3
// polls for its answer. State 4 (block complete) and any other value are left for the engine.
void timerRealConnect_Timer() {
  switch (RealConnState) {
    case 1:
      OpenLink();
      break;
    case 2:
      SendWhenReady();
      break;
    case 3:
      subReceiveData();
      break;
    default:
      break;
  }
}

// A single tick ends the wait; WaitExpired reads the disabled timer as the time-out.
void timerRealWait_Timer() {
  if (timerRealWait) timerRealWait->SetEnabled(false);
}

// An open port counts as success; otherwise the result of opening it.
bool FuncRealPortOpen() {
  if (!msComm) return false;
  if (msComm->PortOpen()) return true;
  return msComm->SetPortOpen(true);
}

void subSendData() {
  // Takes at most 64 registers per request; the rest are sent on later passes through state 2.
  RealReqCount = RealRegsLeft <= 64 ? RealRegsLeft : 64;
  RealReqStart = RealNextReg;
  if (RealStation < 0 || RealStation > 255 || RealReqCount <= 0) {
    subRealCommError();
    return;
  }
  // Register numbers carry their table in the ten-thousands digit. For example 30001 becomes
  // function 4 at address 0, and 40101 becomes function 3 at address 100.
  const int function = RealReqStart / 10000 == 3 ? 4 : 3;
  const int address = RealReqStart % 10000 - 1;
  auto& b = RealSendBuf;
  int at = 0;
  // MODBUS/TCP header: a big-endian transaction id, a zero protocol id, and length 6 for the six
  // PDU bytes that follow.
  if (RealCommType == 0) {
    b[0] = static_cast<std::uint8_t>(RealTransId >> 8);
    b[1] = static_cast<std::uint8_t>(RealTransId & 0xFF);
    b[2] = b[3] = 0;
    b[4] = 0;
    b[5] = 6;
    at = 6;
    RealTransId = RealTransId >= 32767 ? 0 : static_cast<std::int16_t>(RealTransId + 1);
  }
  b[at + 0] = static_cast<std::uint8_t>(RealStation);
  b[at + 1] = static_cast<std::uint8_t>(function);
  b[at + 2] = static_cast<std::uint8_t>((address >> 8) & 0xFF);
  b[at + 3] = static_cast<std::uint8_t>(address & 0xFF);
  b[at + 4] = 0;
  b[at + 5] = static_cast<std::uint8_t>(RealReqCount);
  bool sent = false;
  if (RealCommType == 0) {
    RealSendLen = 12;
    // 7 header bytes, function and byte count come before the data, so 64 registers give an
    // expected 137 bytes.
    RealExpectLen = static_cast<std::uint8_t>(2 * RealReqCount + 9);
    RealRecvLen = 0;
    sent = winSock && winSock->SendData(QByteArray(reinterpret_cast<const char*>(b.data()), RealSendLen));
  } else {
    // RealSendLen is set before the CRC because FuncCrc16 covers the first RealSendLen − 2 bytes.
    // The CRC goes low byte first, and the answer is station, function and byte count, then the
    // data and a 2-byte CRC (64 registers: 133 bytes).
    RealSendLen = 8;
    const std::int32_t crc = FuncCrc16(true);
    b[6] = static_cast<std::uint8_t>(crc & 0xFF);
    b[7] = static_cast<std::uint8_t>((crc >> 8) & 0xFF);
    RealExpectLen = static_cast<std::uint8_t>(2 * RealReqCount + 5);
    RealRecvLen = 0;
    sent = msComm && msComm->Output(QByteArray(reinterpret_cast<const char*>(b.data()), RealSendLen));
  }
  if (!sent) {
    subRealCommError();
    return;
  }
  RestartWait();
}

void subReceiveData() {
  QByteArray frame;
  if (RealCommType != 0) {
    if (!msComm || !msComm->PortOpen()) {
      subRealCommError();
      return;
    }
    // Only a buffer holding exactly the expected length is taken. Anything shorter or longer waits
    // until the time-out and then fails.
    if (msComm->InBufferCount() != RealExpectLen) {
      if (WaitExpired()) subRealCommError();
      return;
    }
    frame = msComm->Input();
  } else {
    if (!winSock) {
      subRealCommError();
      return;
    }
    if (winSock->BytesReceived() != RealExpectLen) {
      // A peer that has gone sends nothing more: no need to wait out the time.
      const int st = winSock->GetState();
      if (WaitExpired() || (st != platform::TcpClient::sckConnected && winSock->BytesReceived() < RealExpectLen))
        subRealCommError();
      return;
    }
    frame = winSock->GetData();
  }
  if (frame.size() != RealExpectLen) {
    subRealCommError();
    return;
  }
  RealRecvLen = static_cast<std::uint8_t>(frame.size());
  std::copy(frame.begin(), frame.end(), RealRecvBuf.begin());
  int dataAt = 0;
  if (RealCommType != 0) {
    const std::int32_t crc = FuncCrc16(false);
    if (RealRecvBuf[RealRecvLen - 2] != (crc & 0xFF) || RealRecvBuf[RealRecvLen - 1] != ((crc >> 8) & 0xFF)) {
      subRealCommError();
      return;
    }
    dataAt = 3;
  } else {
    // The transaction id must echo the request's, and a function byte equal to the request's plus
    // 128 is an exception answer.
    if (RealRecvBuf[0] != RealSendBuf[0] || RealRecvBuf[1] != RealSendBuf[1] ||
        RealRecvBuf[7] == static_cast<std::uint8_t>(RealSendBuf[7] + 128)) {
      subRealCommError();
      return;
    }
    dataAt = 9;
  }
  // RealAnswerBuf holds 10001 bytes; a block that would overrun it fails instead of being
  // truncated.
  if (RealAnswerFill + 2 * RealReqCount > static_cast<int>(RealAnswerBuf.size())) {
    subRealCommError();
    return;
  }
  // Each register is stored low byte first, so wire bytes 12 34 become 34 12 and GetStrToWord
  // reads back 0x1234.
  for (int i = 0; i < RealReqCount; ++i) {
    RealAnswerBuf[RealAnswerFill] = RealRecvBuf[dataAt + 2 * i + 1];
    RealAnswerBuf[RealAnswerFill + 1] = RealRecvBuf[dataAt + 2 * i];
    RealAnswerFill = static_cast<std::int16_t>(RealAnswerFill + 2);
  }
  RealNextReg += RealReqCount;
  RealRegsLeft = static_cast<std::int16_t>(RealRegsLeft - RealReqCount);
  // When the block is complete the link is closed and state 4 is left for the engine. Otherwise
  // state 2 sends the next request on the link that is already open.
  if (RealRegsLeft <= 0) {
    if (RealCommType != 0) {
      if (msComm) msComm->SetPortOpen(false);
    } else if (winSock) {
      winSock->Close();
    }
    RealConnState = 4;
  } else {
    RealConnState = 2;
  }
  if (timerRealWait) timerRealWait->SetEnabled(false);
}

// The CRC of the chosen frame without its last two bytes; a frame shorter than 2 bytes gives
// 0xFFFF.
std::int32_t FuncCrc16(bool useSendFrame) {
  if (useSendFrame) return RealSendLen >= 2 ? platform::Crc16Modbus(RealSendBuf.data(), RealSendLen - 2) : 0xFFFF;
  return RealRecvLen >= 2 ? platform::Crc16Modbus(RealRecvBuf.data(), RealRecvLen - 2) : 0xFFFF;
}

// An out-of-range field gives an empty string. The text is cut at the first NUL and its trailing
// blanks removed, but a field with no NUL is returned whole, blanks included.
std::string GetStrToStr(int byteIndex, int byteCount) {
  if (byteIndex < 0 || byteCount <= 0 || byteIndex + byteCount > static_cast<int>(RealAnswerBuf.size())) return {};
  std::string s(reinterpret_cast<const char*>(RealAnswerBuf.data()) + byteIndex, static_cast<std::size_t>(byteCount));
  const auto nul = s.find('\0');
  if (nul == std::string::npos) return s;
  s.resize(nul);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Reads the two bytes in the order subReceiveData stored them, low byte first; an index out of
// range gives 0.
std::int16_t GetStrToWord(int byteIndex) {
  if (byteIndex < 0 || byteIndex + 1 >= static_cast<int>(RealAnswerBuf.size())) return 0;
  return static_cast<std::int16_t>(RealAnswerBuf[byteIndex + 1] << 8 | RealAnswerBuf[byteIndex]);
}

}  // namespace realtime
