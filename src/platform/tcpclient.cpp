/*
 * Wraps one QTcpSocket and maps its states to the socket-control numbers. The error handler set up
 * in the constructor records failures in failed_, so an unconnected socket reads sckError rather
 * than sckClosed until Connect or Close clears the flag.
 */
#include "platform/tcpclient.h"

#include <QTcpSocket>

namespace platform {

TcpClient::TcpClient() : socket_(std::make_unique<QTcpSocket>()) {
  QObject::connect(socket_.get(), &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
    failed_ = true;
  });
}

TcpClient::~TcpClient() = default;

void TcpClient::Connect() {
  failed_ = false;
  // Aborting first drops any earlier connection and its unsent bytes, so every Connect starts from
  // an unconnected socket.
  socket_->abort();
  socket_->connectToHost(RemoteHost, static_cast<quint16>(RemotePort));
}

void TcpClient::Close() {
  failed_ = false;
  socket_->abort();
}

int TcpClient::GetState() const {
  switch (socket_->state()) {
    case QAbstractSocket::HostLookupState:
      return sckResolvingHost;
    case QAbstractSocket::ConnectingState:
      return sckConnecting;
    case QAbstractSocket::ConnectedState:
      // A peer that closed while its last bytes still wait reads as closing.
      return sckConnected;
    case QAbstractSocket::ClosingState:
      return sckClosing;
    default:
      // Any error reported since the last Connect or Close, a refused connection included, makes
      // the unconnected state read sckError.
      return failed_ ? sckError : sckClosed;
  }
}

bool TcpClient::SendData(const QByteArray& bytes) {
  if (socket_->state() != QAbstractSocket::ConnectedState) return false;
  // A write that queues fewer bytes than given counts as a failure; flush pushes what is buffered
  // without waiting.
  if (socket_->write(bytes) != bytes.size()) return false;
  socket_->flush();
  return true;
}

int TcpClient::BytesReceived() const { return static_cast<int>(socket_->bytesAvailable()); }

QByteArray TcpClient::GetData() { return socket_->readAll(); }

}  // namespace platform
