/*
 * Runs the FTP server script as a child process and learns its port from the first line the child
 * prints. Start stops any earlier server, forks, sends the child's standard output into a pipe and
 * its errors to /dev/null, then reads until a newline, waiting up to 15 seconds for each read. The
 * parsed number becomes the FTP client's port. Stop kills and reaps the child and resets pid_ and
 * outFd_, so repeated calls do nothing.
 */
#include "support/ftpserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/ftpsession.h"

namespace zvtest {

const char* FtpServer::kUser = "rec";
const char* FtpServer::kPassword = "pw";

bool FtpServer::Start(const std::vector<Site>& sites, const QStringList& extra) {
  Stop();
  std::vector<std::string> argv = {ZV_PYTHON3, ZV_FTPSERVER_SCRIPT};
  for (const Site& s : sites) argv.push_back(s.address + "=" + s.root);
  for (const QString& a : extra) argv.push_back(a.toStdString());
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::dup2(fds[1], 1);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> av;
    for (std::string& a : argv) av.push_back(a.data());
    av.push_back(nullptr);
    ::execv(av[0], av.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  pid_ = pid;
  outFd_ = fds[0];
  std::string line;
  while (line.find('\n') == std::string::npos) {
    pollfd p{outFd_, POLLIN, 0};
    if (::poll(&p, 1, 15000) <= 0) break;
    char buf[64];
    const ssize_t n = ::read(outFd_, buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  // atoi gives 0 for an empty or non-numeric line, so a child that exits or stays silent is
  // stopped and Start returns false.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) {
    Stop();
    return false;
  }
  platform::FtpSession::SetPortForTest(port_);
  return true;
}

void FtpServer::Stop() {
  if (pid_ > 0) {
    ::kill(static_cast<pid_t>(pid_), SIGTERM);
    int status = 0;
    ::waitpid(static_cast<pid_t>(pid_), &status, 0);
  }
  if (outFd_ >= 0) ::close(outFd_);
  outFd_ = -1;
  pid_ = 0;
}

}  // namespace zvtest
