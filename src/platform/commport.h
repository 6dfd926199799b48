#pragma once
// The serial port as the program drives it: a port number, a settings text
// such as "19200,O,8,1", open and close, binary output, and input that is
// polled (how many bytes wait, all of them at once). Nothing here blocks: the
// callers poll from their timers on the UI thread.
//
// Port n is the device named by key COMn in section PORTS of the settings
// file in the program folder, else /dev/ttyS(n-1).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

namespace platform {

// Events raised for line errors, with the values the serial control used.
enum CommEvent {
  comEvBreak = 1001,
  comEvFrame = 1004,
  comEvOverrun = 1006,
  comEvRxOver = 1008,
  comEvRxParity = 1009,
};

class CommPort {
 public:
  CommPort();
  ~CommPort();
  CommPort(const CommPort&) = delete;
  CommPort& operator=(const CommPort&) = delete;

  // The port number (1 = COM1). Setting it while the port is open fails.
  int Port() const { return port_; }
  bool SetPort(int n);
  // "baud,parity,data,stop" with parity N, O, E, M or S; false (and the old
  // settings kept) for a text that is not of this form.
  QString Settings() const { return settings_; }
  bool SetSettings(const QString& text);
  // 0 none, 1 XON/XOFF, 2 RTS/CTS.
  void SetHandshaking(int mode) { handshaking_ = mode; }

  bool PortOpen() const;
  // Opens or closes; false when opening failed (missing device, in use, or
  // settings the device refuses). LastError() then says why.
  bool SetPortOpen(bool open);
  QString LastError() const { return error_; }

  // Bytes received and not yet taken.
  int InBufferCount();
  // All received bytes (the InputLen 0 form); the input buffer is then empty.
  QByteArray Input();
  void ClearInput();
  // Writes the bytes; false when the port is not open or the write failed.
  bool Output(const QByteArray& bytes);
  // Lets the event queue run until bytes are waiting, the port closes or ms
  // milliseconds have passed; true when bytes are waiting.
  bool WaitForInput(int ms);

  // Raised on the UI thread when the device reports a read error or goes
  // away; the port is closed after a device loss.
  std::function<void(int commEvent)> OnComm;

  // The device for port n.
  static QString DeviceOfPort(int n);

 private:
  void Pull();
  std::unique_ptr<QSerialPort> serial_;
  int port_ = 1;
  QString settings_ = QStringLiteral("9600,N,8,1");
  int handshaking_ = 0;
  QByteArray in_;
  QString error_;
};

}  // namespace platform
