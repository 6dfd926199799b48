// The serial port, the TCP client and the MODBUS CRC.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/settings.h"
#include "platform/commport.h"
#include "platform/crc16.h"
#include "platform/tcpclient.h"
#include "support/simpeer.h"
#include "support/testenv.h"

namespace {

// Lets the event loop run until the condition holds or the time is up.
template <class F>
bool WaitFor(F cond, int ms = 5000) {
  // The deadline is set once, so ms bounds the whole wait rather than each pass; the condition is
  // tested before the deadline, so one that already holds returns true even with ms of zero.
  QDeadlineTimer dl(ms);
  while (!cond()) {
    if (dl.hasExpired()) return false;
    // Each pass delivers pending events for up to 20 ms; socket and port notifications only arrive
    // through this, so the condition may never change without it.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST(Crc16Modbus, KnownFrames) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    // The CRC as a number; on the wire its low byte goes first, as the notes beside the cases
    // show.
    std::uint16_t crc;
  } cases[] = {
      {{0x01, 0x03, 0x0F, 0xA0, 0x00, 0x1E}, 0xF4C6},  // sent as C6 F4
      {{0x01, 0x04, 0x00, 0x56, 0x00, 0x2C}, 0xC711},  // sent as 11 C7
      {{}, 0xFFFF},
      {{0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39}, 0x4B37},  // the CRC's check value
  };
  // With no bytes the result stays at the starting value 0xFFFF, which the empty case checks.
  for (const Case& c : cases) EXPECT_EQ(platform::Crc16Modbus(c.bytes.data(), c.bytes.size()), c.crc);
}

class CommPortTest : public zvtest::StateTest {};

TEST_F(CommPortTest, PortNumberNamesDeviceFromSettingsOrTtyS) {
  // With no setting, port n names /dev/ttyS(n-1): 1 gives ttyS0, 5 gives ttyS4.
  EXPECT_EQ(platform::CommPort::DeviceOfPort(1), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(platform::CommPort::DeviceOfPort(5), QStringLiteral("/dev/ttyS4"));
  // A COM2 entry in the PORTS section changes port 2 only; port 3 still falls back to ttyS2.
  core::FuncIniWrite("/dev/ttyUSB0", "COM2", "PORTS", core::IniPath());
  EXPECT_EQ(platform::CommPort::DeviceOfPort(2), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(platform::CommPort::DeviceOfPort(3), QStringLiteral("/dev/ttyS2"));
}

TEST_F(CommPortTest, SettingsTextIsCheckedAndMissingDeviceFailsToOpen) {
  platform::CommPort port;
  // Accepted texts are baud, a parity letter in either case, 7 or 8 data bits and 1 or 2 stop
  // bits.
  for (const char* good : {"19200,O,8,1", "9600,N,8,1", "9600,E,7,2", "19200,e,8,1"})
    EXPECT_TRUE(port.SetSettings(QString::fromLatin1(good))) << good;
  for (const char* bad : {"", "19200", "19200,X,8,1", "abc,N,8,1", "9600,N,9,1", "9600,N,8,3", "9600,N,8,1,1"})
    EXPECT_FALSE(port.SetSettings(QString::fromLatin1(bad))) << bad;
  // Rejected texts leave the last accepted one, kept as it was written with its lower-case parity.
  EXPECT_EQ(port.Settings(), QStringLiteral("19200,e,8,1"));

  // COM1 names a path that does not exist, so choosing the port succeeds and opening it fails.
  core::FuncIniWrite(dir() + "/no-such-device", "COM1", "PORTS", core::IniPath());
  EXPECT_TRUE(port.SetPort(1));
  EXPECT_FALSE(port.SetPortOpen(true));
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(port.LastError().isEmpty());
  // A port that is not open refuses output and buffers no input.
  EXPECT_FALSE(port.Output(QByteArray("x")));
  EXPECT_EQ(port.InBufferCount(), 0);
}

// Bytes go both ways over a pseudo-terminal pair, polled without waiting.
TEST_F(CommPortTest, ExchangesBytesWithSimulatorOverPseudoTerminal) {
  zvtest::SimPeer sim;
  ASSERT_TRUE(sim.StartRtu(30));
  core::FuncIniWrite(sim.DevicePath().toStdString(), "COM3", "PORTS", core::IniPath());
  platform::CommPort port;
  ASSERT_TRUE(port.SetPort(3));
  ASSERT_TRUE(port.SetSettings(QStringLiteral("19200,N,8,1")));  // a pseudo-terminal takes no parity
  ASSERT_TRUE(port.SetPortOpen(true)) << port.LastError().toStdString();
  EXPECT_FALSE(port.SetPort(2));  // not while open

  // Read one identity register block (44001, 30 registers) of station 1.
  const QByteArray req = QByteArray::fromHex("01030FA0001EC6F4");
  ASSERT_TRUE(port.Output(req));
  // Address, function and count bytes, 60 data bytes for 30 registers and a 2-byte CRC: 3 + 60 + 2
  // = 65.
  ASSERT_TRUE(WaitFor([&] { return port.InBufferCount() >= 65; }));
  const QByteArray answer = port.Input();
  ASSERT_EQ(answer.size(), 65);
  EXPECT_EQ(static_cast<unsigned char>(answer[0]), 0x01);
  EXPECT_EQ(static_cast<unsigned char>(answer[1]), 0x03);
  EXPECT_EQ(static_cast<unsigned char>(answer[2]), 60);
  // The model text "KZT..." two characters a register, the first in the low byte.
  EXPECT_EQ(answer.mid(3, 4), QByteArray("ZK3T"));
  // The CRC covers the first 63 bytes, everything but itself, and arrives low byte first.
  const auto crc = platform::Crc16Modbus(reinterpret_cast<const std::uint8_t*>(answer.constData()), 63);
  EXPECT_EQ(static_cast<unsigned char>(answer[63]), crc & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(answer[64]), crc >> 8);
  // Input took all buffered bytes, so the count is back to zero.
  EXPECT_EQ(port.InBufferCount(), 0);
  // The simulator logs each request it got as spaced hex; exactly one is expected.
  EXPECT_EQ(sim.TakeRequests(), QStringList{QStringLiteral("01 03 0F A0 00 1E C6 F4")});

  ASSERT_TRUE(port.SetPortOpen(false));
  EXPECT_FALSE(port.PortOpen());
}

TEST(TcpClientTest, RefusedConnectionReadsAsError) {
  // A port that was free a moment ago: nobody listens there.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const int port = probe.serverPort();
  probe.close();
  platform::TcpClient c;
  c.RemoteHost = QStringLiteral("127.0.0.1");
  c.RemotePort = port;
  c.Connect();
  // A refusal may be reported at once or only after events run, so either state is accepted here.
  EXPECT_TRUE(c.GetState() == platform::TcpClient::sckConnecting ||
              c.GetState() == platform::TcpClient::sckError);
  ASSERT_TRUE(WaitFor([&] { return c.GetState() != platform::TcpClient::sckConnecting; }));
  EXPECT_EQ(c.GetState(), platform::TcpClient::sckError);
  // Sending is refused while the client is in the error state.
  EXPECT_FALSE(c.SendData(QByteArray("x")));
  c.Close();
  // Close brings a failed client back to sckClosed.
  EXPECT_EQ(c.GetState(), platform::TcpClient::sckClosed);
}

TEST(TcpClientTest, ConnectsSendsReceivesAndSeesPeerClose) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  platform::TcpClient c;
  EXPECT_EQ(c.GetState(), platform::TcpClient::sckClosed);
  c.RemoteHost = QStringLiteral("127.0.0.1");
  c.RemotePort = server.serverPort();
  c.Connect();
  // Both sides must see the connection before the server's socket can be taken.
  ASSERT_TRUE(WaitFor([&] { return c.GetState() == platform::TcpClient::sckConnected && server.hasPendingConnections(); }));
  QTcpSocket* peer = server.nextPendingConnection();
  ASSERT_TRUE(c.SendData(QByteArray::fromHex("0001000000060103")));
  ASSERT_TRUE(WaitFor([&] { return peer->bytesAvailable() >= 8; }));
  EXPECT_EQ(peer->readAll(), QByteArray::fromHex("0001000000060103"));
  peer->write("abc");
  peer->flush();
  // BytesReceived counts bytes that have arrived and not yet been taken.
  ASSERT_TRUE(WaitFor([&] { return c.BytesReceived() == 3; }));
  EXPECT_EQ(c.GetData(), QByteArray("abc"));
  // GetData hands over the buffered bytes, which brings the count to zero.
  EXPECT_EQ(c.BytesReceived(), 0);
  peer->close();
  ASSERT_TRUE(WaitFor([&] { return c.GetState() != platform::TcpClient::sckConnected; }));
  // After the peer closes, the client must leave sckConnected without going back to sckConnecting.
  EXPECT_NE(c.GetState(), platform::TcpClient::sckConnecting);
}

}  // namespace
