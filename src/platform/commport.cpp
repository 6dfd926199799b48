/*
 * Drives a QSerialPort for CommPort: the port number and settings text are only stored until
 * SetPortOpen(true), which resolves the device, opens it and applies the parsed line settings and
 * flow control. Received bytes move from QSerialPort into in_ only when a caller asks for the
 * count, the input or a clear, through Pull. Device errors reach the caller through OnComm, and a
 * lost device closes the port and records the error text.
 */
#include "platform/commport.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <QStringList>

#include "platform/appdir.h"
#include "platform/codepage.h"
#include "platform/profile.h"

namespace platform {
namespace {

// The settings text parsed into the values QSerialPort's setters take.
struct LineSettings {
  qint32 baud;
  QSerialPort::Parity parity;
  QSerialPort::DataBits data;
  QSerialPort::StopBits stop;
};

bool ParseSettings(const QString& text, LineSettings& out) {
  // "19200,O,8,1" gives 19200 baud, odd parity, 8 data bits and one stop bit; three or five fields
  // fail.
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 4) return false;
  bool ok = false;
  const int baud = parts[0].trimmed().toInt(&ok);
  if (!ok || baud <= 0) return false;
  out.baud = baud;
  const QString p = parts[1].trimmed().toUpper();
  if (p == QLatin1String("N")) out.parity = QSerialPort::NoParity;
  else if (p == QLatin1String("O")) out.parity = QSerialPort::OddParity;
  else if (p == QLatin1String("E")) out.parity = QSerialPort::EvenParity;
  else if (p == QLatin1String("M")) out.parity = QSerialPort::MarkParity;
  else if (p == QLatin1String("S")) out.parity = QSerialPort::SpaceParity;
  else return false;
  const int data = parts[2].trimmed().toInt(&ok);
  if (!ok || data < 5 || data > 8) return false;
  // Qt's DataBits values equal the bit counts 5 to 8, so the checked number is cast directly.
  out.data = static_cast<QSerialPort::DataBits>(data);
  const QString s = parts[3].trimmed();
  if (s == QLatin1String("1")) out.stop = QSerialPort::OneStop;
  else if (s == QLatin1String("1.5")) out.stop = QSerialPort::OneAndHalfStop;
  else if (s == QLatin1String("2")) out.stop = QSerialPort::TwoStop;
  else return false;
  return true;
}

}  // namespace

CommPort::CommPort() : serial_(std::make_unique<QSerialPort>()) {
  QObject::connect(serial_.get(), &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
    // A read error is reported as a receive overflow event and the port stays open.
    if (e == QSerialPort::ReadError) {
      if (OnComm) OnComm(comEvRxOver);
    } else if (e == QSerialPort::ResourceError) {
      // The device went away (a USB adapter pulled out): nothing more will come.
      error_ = serial_->errorString();
      serial_->close();
      if (OnComm) OnComm(comEvBreak);
    }
  });
}

CommPort::~CommPort() = default;

QString CommPort::DeviceOfPort(int n) {
  const std::string key = "COM" + std::to_string(n);
  // An empty result, the default passed here, falls back to the serial device counted from 0: port
  // 1 is /dev/ttyS0.
  const std::string dev = GetProfileString("PORTS", key, "", 255, AppFile("ZADIVUROD.INI"));
  if (!dev.empty()) return FromCp932(dev);
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

bool CommPort::SetPort(int n) {
  // Numbers start at 1; a change while open is refused so the open device keeps matching port_.
  if (PortOpen() || n < 1) return false;
  port_ = n;
  return true;
}

bool CommPort::SetSettings(const QString& text) {
  LineSettings s{};
  // Checked here so SetPortOpen can parse settings_ without checking; the text is stored as given.
  if (!ParseSettings(text, s)) return false;
  settings_ = text;
  return true;
}

bool CommPort::PortOpen() const { return serial_->isOpen(); }

bool CommPort::SetPortOpen(bool open) {
  // Cleared first, so LastError only describes this call.
  error_.clear();
  if (!open) {
    if (serial_->isOpen()) serial_->close();
    // Closing also drops bytes already pulled.
    in_.clear();
    return true;
  }
  // Already open: a port or settings change made since then is not applied.
  if (serial_->isOpen()) return true;
  LineSettings s{};
  ParseSettings(settings_, s);
  serial_->setPortName(DeviceOfPort(port_));
  if (!serial_->open(QIODevice::ReadWrite)) {
    error_ = serial_->errorString();
    return false;
  }
  // Any setter that refuses its value closes the port again and records the reason.
  const bool ok = serial_->setBaudRate(s.baud) && serial_->setParity(s.parity) && serial_->setDataBits(s.data) &&
                  serial_->setStopBits(s.stop) &&
                  serial_->setFlowControl(handshaking_ == 2   ? QSerialPort::HardwareControl
                                          : handshaking_ == 1 ? QSerialPort::SoftwareControl
                                                              : QSerialPort::NoFlowControl);
  if (!ok) {
    error_ = serial_->errorString();
    serial_->close();
    return false;
  }
  // Whatever the line held before the port was ours is not an answer.
  serial_->clear();
  in_.clear();
  return true;
}

// Takes what the device has without waiting.
void CommPort::Pull() {
  if (!serial_->isOpen()) return;
  // A zero timeout lets QSerialPort take what the device already has without blocking.
  serial_->waitForReadyRead(0);
  if (serial_->bytesAvailable() > 0) in_.append(serial_->readAll());
}

int CommPort::InBufferCount() {
  Pull();
  return static_cast<int>(in_.size());
}

QByteArray CommPort::Input() {
  Pull();
  QByteArray out;
  // Swapping hands the buffer over and leaves in_ empty in one step.
  out.swap(in_);
  return out;
}

void CommPort::ClearInput() {
  // Pulls first, so bytes already at the device are discarded as well.
  Pull();
  in_.clear();
}

bool CommPort::Output(const QByteArray& bytes) {
  if (!serial_->isOpen()) return false;
  if (serial_->write(bytes) != bytes.size()) return false;
  // Hand the bytes to the device now rather than at the next event loop turn.
  serial_->waitForBytesWritten(0);
  return true;
}

bool CommPort::WaitForInput(int ms) {
  // Bytes already waiting answer at once without running an event loop.
  if (InBufferCount() > 0) return true;
  if (!serial_->isOpen()) return false;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  // readyRead ends the wait on new data and aboutToClose when the port closes, including the close
  // in the device-loss handler; the timer caps the wait at ms.
  const auto got = QObject::connect(serial_.get(), &QSerialPort::readyRead, &loop, &QEventLoop::quit);
  const auto gone = QObject::connect(serial_.get(), &QSerialPort::aboutToClose, &loop, &QEventLoop::quit);
  timer.start(ms);
  loop.exec();
  QObject::disconnect(got);
  QObject::disconnect(gone);
  // Pulls again so bytes that arrived while the loop ran are counted.
  return InBufferCount() > 0;
}

}  // namespace platform
