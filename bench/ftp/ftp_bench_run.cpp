// Runs one scheduled retrieval of recorders 1..N (127.0.0.1..N on the given
// port, user "rec", password "pw") into a fresh program folder and prints the
// wall time and the number of files fetched.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/settings.h"
#include "core/state.h"
#include "core/uitext.h"
#include "ftp/autoftp.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/ftpsession.h"
#include "platform/vbtimer.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Three arguments after the program name are required; with fewer, the usage line goes to stderr
  // and the exit status is 2.
  if (argc < 4) {
    std::fprintf(stderr, "usage: ftp_bench_run PROGRAM_FOLDER PORT RECORDERS\n");
    return 2;
  }
  platform::SetAppPathForTest(argv[1]);
  platform::FtpSession::SetPortForTest(std::atoi(argv[2]));
  const int recorders = std::atoi(argv[3]);
  const std::string ini = core::IniPath();
  core::FuncIniWrite("00:01", "CYCLE", "FTP", ini);
  core::FuncIniWrite("1", "AUTO", "FTP", ini);
  for (int n = 1; n <= 10; ++n) {
    const std::string s = "FTP_" + std::to_string(n);
    core::FuncIniWrite("127.0.0." + std::to_string(n), "IP", s, ini);
    core::FuncIniWrite("rec", "USER", s, ini);
    core::FuncIniWrite("pw", "PASS", s, ini);
    core::FuncIniWrite(n <= recorders ? "1" : "0", "ON", s, ini);
  }
  platform::VbTimer timer{1, false};
  platform::VbTimer lamp{2500, false};
  int fetched = 0, errors = 0;
  const QString got = core::UiText(10853), failed = core::UiText(10854), comm = core::UiText(10855);
  ftp::Main().AutoFTPTimer = &timer;
  ftp::Main().LampTimer = &lamp;
  // Counts each log line by its ending. A line ending in the first UI text counts as fetched, and
  // one ending in either of the other two counts as an error.
  ftp::Main().WriteLog = [&](const QString& t) {
    if (t.endsWith(got)) ++fetched;
    else if (t.endsWith(failed) || t.endsWith(comm)) ++errors;
  };
  // The next automatic time is set to the present second just before the single timer call that
  // the wall clock measures.
  ftp::NextAutoFtpTime = platform::NowSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  ftp::AutoFTPTimer_Timer();
  // Waits at most an hour (3600 × 1000 ms) and exits with 1 if the run has not ended. Otherwise it
  // prints seconds, files fetched and errors, and the status is 0 only with no errors.
  if (!ftp::WaitForRunEnd(3600 * 1000)) return 1;
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%.3f %d %d\n", s, fetched, errors);
  return errors == 0 ? 0 : 1;
}
