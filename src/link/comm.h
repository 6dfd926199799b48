#pragma once
// The MODBUS RTU master of the recorder link: the serial port with the
// per-port settings, one exchange with its wait, retries and status, and the
// failure message with its abort question.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "link/modbus.h"

namespace reclink {

// Exchange status.
enum ComStatus : std::int16_t {
  kComOk = 0,
  kComLineError = 1,  // framing, overrun or receive parity error
  kComTimeout = 2,
  kComBadFrame = 3,   // an answer of the right length that is not a valid answer
  kComException = 4,  // the recorder answered with an exception
  kComPortError = 5,
};

// The serial line as the link uses it. The program's line is the serial port
// of the platform layer; tests install a line of their own.
class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // settings "19200,O,8,1"; no flow control, raw bytes.
  virtual bool Open(int portNo, const std::string& settings) = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
  virtual void ClearInput() = 0;
  // Every byte waiting (removed from the line).
  virtual Bytes ReadAll() = 0;
  virtual bool Write(const Bytes& bytes) = 0;
  // Lets the event queue run until bytes arrive or at most ms milliseconds
  // have passed; never spins.
  virtual void WaitForActivity(int ms) = 0;
};

// Installs a line (tests); null puts the program's serial port back.
void SetSerialLine(std::unique_ptr<SerialLine> line);
SerialLine& Line();

inline std::array<std::int32_t, 1025> SendReg{};
inline std::array<std::int32_t, 1025> RecvReg{};
inline std::int16_t ComLineError = 0;
inline std::int32_t WaitCount = 0;

bool FuncComPortOpen();
void subComPortClose();
// The settings text of port ComPortNo ("19200,O,8,1"); empty for a parity
// word that is none of ODD, EVEN and NONE.
std::string GetComSettingsText();

std::int16_t FuncComTransact(std::int16_t type, std::int32_t start, std::int32_t count, std::int16_t retries,
                             std::int32_t answerLen);
// Shows the message of status 1..5 and asks whether to abort: 6 Yes, 7 No; 0
// and nothing shown for any other status.
std::int16_t FuncComErrMsg(std::int16_t status);

// Handlers of the main window's controls.
void WaitTimer_Timer();
void MSComm1_OnComm(int eventCode);

// Parses an answer of answerLen bytes into RecvReg; 0.
std::int16_t FuncRegisterParse(const Bytes& answer, std::int32_t answerLen);

// A 32-bit value from two registers, the low word first, each read signed.
inline std::int64_t GetRegLong(std::int32_t low, std::int32_t high) {
  return static_cast<std::int64_t>(static_cast<std::uint16_t>(high)) * 65536 + static_cast<std::uint16_t>(low);
}

}  // namespace reclink
