#pragma once
// The recorder simulator as a test's peer: started on a free loopback TCP
// port, or on one end of a socat pseudo-terminal pair, commanded through its
// standard input, and stopped by its process id when the peer goes away.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zvtest {

class SimPeer {
 public:
  SimPeer() = default;
  ~SimPeer() { Stop(); }
  SimPeer(const SimPeer&) = delete;
  SimPeer& operator=(const SimPeer&) = delete;

  // Starts the simulator of a family (30 or 72) listening on 127.0.0.1 at a
  // port it picks; false when it did not come up.
  bool StartTcp(int family, const QStringList& extraArgs = {});
  // Starts socat with a pseudo-terminal pair and the simulator on one end;
  // DevicePath() is the other end, for the program's serial port.
  bool StartRtu(int family, const QStringList& extraArgs = {});
  void Stop();

  // True when socat, which makes the pseudo-terminal pair, can be found.
  static bool HaveSocat();

  int Port() const { return port_; }
  QString DevicePath() const { return device_; }

  // Sends a command line and waits for the simulator's answer; true on "ok".
  bool Command(const QString& line);

  // The request frames received so far ("01 03 0F A0 ..."), oldest first; the
  // list is emptied by TakeRequests.
  QStringList TakeRequests();

 private:
  bool StartSim(QStringList args, const QString& readyPrefix);
  void Pump(int ms);
  std::unique_ptr<QProcess> sim_, socat_;
  QTemporaryDir dir_;
  QByteArray out_;
  QStringList requests_;
  int port_ = 0;
  QString device_;
};

}  // namespace zvtest
