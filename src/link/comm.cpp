/*
 * Runs MODBUS exchanges over a SerialLine: FuncComTransact builds a request, sends it, polls the
 * line until CheckAnswer judges the collected bytes, and parses a good answer into RecvReg. Line()
 * creates the host-port wrapper on first use unless SetSerialLine installed another. Exchanges
 * refuse a closed line, so FuncComPortOpen comes first. WaitTimer_Timer ticks count WaitCount down
 * during a wait, and MSComm1_OnComm records line errors in ComLineError, which turn a good answer
 * into kComLineError.
 */
#include "link/comm.h"

#include <chrono>

#include "core/state.h"
#include "core/uitext.h"
#include "link/host.h"
#include "platform/commport.h"
#include "platform/msgbox.h"

namespace reclink {
namespace {

// The host's serial port (the main window's MSComm1) as the link's line.
class CommPortLine : public SerialLine {
 public:
  // An open port is closed before its number and settings change; a refused port number or
  // settings text fails before anything is opened.
  bool Open(int portNo, const std::string& settings) override {
    platform::CommPort& p = host().Port();
    if (p.PortOpen()) p.SetPortOpen(false);
    if (!p.SetPort(portNo) || !p.SetSettings(QString::fromStdString(settings))) return false;
    p.SetHandshaking(0);
    p.OnComm = [](int event) { MSComm1_OnComm(event); };
    return p.SetPortOpen(true);
  }
  bool IsOpen() const override { return host().Port().PortOpen(); }
  void Close() override { host().Port().SetPortOpen(false); }
  void ClearInput() override { host().Port().ClearInput(); }
  Bytes ReadAll() override {
    const QByteArray in = host().Port().Input();
    return Bytes(in.begin(), in.end());
  }
  bool Write(const Bytes& bytes) override {
    return host().Port().Output(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  }
  void WaitForActivity(int ms) override { host().Port().WaitForInput(ms); }
};

std::unique_ptr<SerialLine>& LinePtr() {
  static std::unique_ptr<SerialLine> line;
  return line;
}

Bytes g_rx;                // the answer received so far
// Answer length of the exchange in progress, handed to CheckAnswer on each pass of the wait.
std::int32_t g_expected = 0;
bool g_busy = false;       // an exchange is waiting for its answer

// Runs on a core reset: clears both register buffers, the line error, the wait count and any
// partial answer.
void Reset() {
  SendReg.fill(0);
  RecvReg.fill(0);
  ComLineError = 0;
  WaitCount = 0;
  g_rx.clear();
}
const bool kRegistered = (core::RegisterReset(&Reset), true);

void DiscardInput() {
  g_rx.clear();
  Line().ClearInput();
}

// Old input is dropped first, so the bytes gathered afterwards answer this request only.
std::int16_t FuncComSend(const Bytes& request) {
  if (request.empty() || !Line().IsOpen()) return kComPortError;
  DiscardInput();
  return Line().Write(request) ? kComOk : kComPortError;
}

// Each pass waits up to 100 ms, appends what arrived to g_rx and lets CheckAnswer judge all bytes
// so far; WaitCount starts at 10 and falls by one per timer tick, and the wait ends when it
// reaches 0.
std::int16_t FuncComReceiveWait(const Bytes& request) {
  using Clock = std::chrono::steady_clock;
  WaitCount = 10;
  // WaitTimer counts the time-out; the deadline only guards a wait whose
  // ticks stopped arriving.
  const auto deadline = Clock::now() + std::chrono::milliseconds(1500);
  for (;;) {
    Line().WaitForActivity(100);
    if (!Line().IsOpen()) return kComPortError;
    Bytes more = Line().ReadAll();
    g_rx.insert(g_rx.end(), more.begin(), more.end());
    switch (CheckAnswer(request, g_rx.data(), g_rx.size(), static_cast<std::size_t>(g_expected))) {
      case AnswerKind::Good:
        WaitCount = 0;
        return ComLineError != 0 ? kComLineError : kComOk;
      case AnswerKind::Exception:
        WaitCount = 0;
        return kComException;
      case AnswerKind::Bad:
        WaitCount = 0;
        return kComBadFrame;
      case AnswerKind::Incomplete:
        break;
    }
    if (WaitCount == 0 || Clock::now() >= deadline) return kComTimeout;
  }
}

}  // namespace

// Closes an open line before replacing it; after a null argument the next Line() call builds the
// port wrapper again.
void SetSerialLine(std::unique_ptr<SerialLine> line) {
  if (LinePtr() && LinePtr()->IsOpen()) LinePtr()->Close();
  LinePtr() = std::move(line);
}

SerialLine& Line() {
  if (!LinePtr()) LinePtr() = std::make_unique<CommPortLine>();
  return *LinePtr();
}

// Example: speed 9600, parity EVEN, 8 data bits and 1 stop bit give "9600,E,8,1"; a port number
// outside 1..2 also gives empty text.
std::string GetComSettingsText() {
  const int p = core::ComPortNo;
  if (p < 1 || p > 2) return {};
  const std::string& parity = core::ComParity[p];
  const char* letter = parity == "ODD" ? "O" : parity == "EVEN" ? "E" : parity == "NONE" ? "N" : nullptr;
  if (!letter) return {};
  return std::to_string(core::ComBaud[p]) + "," + letter + "," + std::to_string(core::ComDataBits[p]) + "," +
         std::to_string(core::ComStopBits[p]);
}

bool FuncComPortOpen() {
  if (Line().IsOpen()) Line().Close();
  const std::string settings = GetComSettingsText();
  if (settings.empty()) return false;
  if (!Line().Open(core::ComPortNo, settings)) return false;
  host().StartWaitTimer();
  return true;
}

void subComPortClose() {
  host().SetTimer2(false);
  if (Line().IsOpen()) Line().Close();
}

// RecvReg[k] takes answer bytes 2k+3 (high) and 2k+4 (low); answerLen 7 gives n = 2 and fills only
// RecvReg[0], answerLen 515 fills 255 registers. Each value is cut to a signed 16 bits.
std::int16_t FuncRegisterParse(const Bytes& answer, std::int32_t answerLen) {
  const std::int32_t n = std::min<std::int32_t>((answerLen - 3) / 2, 256);
  for (std::int32_t i = 2; i <= n; ++i) {
    if (static_cast<std::size_t>(2 * i) >= answer.size()) break;
    RecvReg[i - 2] = static_cast<std::int16_t>((answer[2 * i - 1] << 8) | answer[2 * i]);
  }
  return kComOk;
}

std::int16_t FuncComTransact(std::int16_t type, std::int32_t start, std::int32_t count, std::int16_t retries,
                             std::int32_t answerLen) {
  // One exchange at a time: the buffers and the port are single.
  if (g_busy || !Line().IsOpen() || answerLen < 5 || answerLen > 515) return kComPortError;
  g_busy = true;
  DiscardInput();
  g_expected = answerLen;
  ComLineError = 0;
  const Bytes request = GetModbusFrame(type, start, count);
  std::int16_t status = kComPortError;
  // retries counts repeats, so 3 allows four attempts. Each failure clears input and line error
  // before the next attempt; the last status is returned.
  for (int attempt = 0; attempt <= retries; ++attempt) {
    status = FuncComSend(request);
    if (status == kComOk) status = FuncComReceiveWait(request);
    if (status == kComOk) {
      FuncRegisterParse(g_rx, answerLen);
      break;
    }
    DiscardInput();
    ComLineError = 0;
    if (!Line().IsOpen()) break;  // the session ended while waiting
  }
  g_busy = false;
  return status;
}

// Shows the text for the status, 11100 + status, then returns the answer to question 11100.
std::int16_t FuncComErrMsg(std::int16_t status) {
  if (status < 1 || status > 5) return 0;
  platform::MsgBox(core::UiText(11100 + status), platform::vbOKOnly);
  return static_cast<std::int16_t>(platform::MsgBox(core::UiText(11100), platform::vbYesNo));
}

void WaitTimer_Timer() {
  if (WaitCount > 0) --WaitCount;
}

void MSComm1_OnComm(int eventCode) {
  if (eventCode == 1004 || eventCode == 1006 || eventCode == 1009) ComLineError = static_cast<std::int16_t>(eventCode);
}

}  // namespace reclink
