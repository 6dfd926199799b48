#pragma once
// The TCP client as the program drives it: a remote host and port, an
// asynchronous Connect, a state to poll, byte-array send and receive, Close.
// Nothing here blocks: the callers poll from their timers on the UI thread.
#include <QByteArray>
#include <QString>
#include <memory>

class QTcpSocket;

namespace platform {

class TcpClient {
 public:
  // The states the program tests, with the values the socket control used.
  enum State {
    sckClosed = 0,
    sckResolvingHost = 4,
    sckConnecting = 6,
    sckConnected = 7,
    sckClosing = 8,
    sckError = 9,
  };

  TcpClient();
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  QString RemoteHost;
  int RemotePort = 0;

  // Starts connecting to RemoteHost:RemotePort; the state then reads
  // sckConnecting until the connection stands (sckConnected) or fails
  // (sckError). A refused connection is sckError, never sckClosed.
  void Connect();
  void Close();
  int GetState() const;

  // Queues the bytes for sending; false when not connected.
  bool SendData(const QByteArray& bytes);
  // Bytes received and not yet taken.
  int BytesReceived() const;
  // All received bytes.
  QByteArray GetData();

 private:
  std::unique_ptr<QTcpSocket> socket_;
  bool failed_ = false;
};

}  // namespace platform
