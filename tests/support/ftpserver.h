#pragma once
// pyftpdlib as the recorders' FTP server, on loopback addresses and a free
// port, started and stopped by process id. The client's port is set to it.
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace zvtest {

class FtpServer {
 public:
  struct Site {
    std::string address;  // 127.0.0.N
    std::string root;     // the folder it serves
  };
  FtpServer() = default;
  ~FtpServer() { Stop(); }
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  // Starts the server; extra: further arguments of the script ("--throttle",
  // "2000", "--drop", "S0001.FDT", ...). False when it did not come up.
  bool Start(const std::vector<Site>& sites, const QStringList& extra = {});
  // Terminates the process by its id and waits for it.
  void Stop();
  int Port() const { return port_; }
  qint64 Pid() const { return pid_; }
  static const char* kUser;
  static const char* kPassword;

 private:
  qint64 pid_ = 0;
  int port_ = 0;
  int outFd_ = -1;
};

}  // namespace zvtest
