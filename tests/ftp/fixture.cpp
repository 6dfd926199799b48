/*
 * Builds recorder folder trees in a temporary folder, writes files into them, and serves them
 * through one test FTP server with one loopback address per root. SetUp checks the temporary
 * folder and sets session timeouts. TearDown stops the server and resets the session's test port
 * and timeouts to 0. Tests make their recorders and files before calling Serve.
 */
#include "ftp/fixture.h"

#include <filesystem>

#include "platform/ftpsession.h"

namespace ftptest {

void FtpTest::SetUp() {
  zvtest::StateTest::SetUp();
  ASSERT_TRUE(remote.isValid());
  platform::FtpSession::SetTimeoutsForTest(5, 5);
}

void FtpTest::TearDown() {
  server.Stop();
  // Reset after every test so a port or timeout set by one test does not carry into the next.
  platform::FtpSession::SetPortForTest(0);
  platform::FtpSession::SetTimeoutsForTest(0, 0);
  zvtest::StateTest::TearDown();
}

std::string FtpTest::MakeRecorder(const std::string& name, bool nested) {
  const std::string root = remote.path().toStdString() + "/" + name;
  std::filesystem::create_directories(root);
  if (nested) {
    std::filesystem::create_directories(root + "/S000000");
    std::filesystem::create_directories(root + "/MEMORY");
  }
  // On POSIX the backslash is an ordinary character, so a nested root "r" gets one folder named
  // "r/S000000\T000000" next to "r/S000000", not inside it.
  std::filesystem::create_directories(TotalDir(root, nested));
  return root;
}

std::string FtpTest::RecordDir(const std::string& root, bool nested) const {
  return nested ? root + "/S000000" : root;
}

std::string FtpTest::TotalDir(const std::string& root, bool nested) const {
  // The server takes "/S000000\T000000" as one name below the root.
  return root + (nested ? "/S000000\\T000000" : "/\\T000000");
}

void FtpTest::Put(const std::string& folder, const std::string& name, const std::string& bytes) {
  ASSERT_TRUE(zvtest::WriteFileBytes(folder + "/" + name, bytes)) << folder << "/" << name;
}

bool FtpTest::Serve(const std::vector<std::string>& roots, const QStringList& extra) {
  std::vector<zvtest::FtpServer::Site> sites;
  int n = 1;
  for (const std::string& r : roots) sites.push_back({"127.0.0." + std::to_string(n++), r});
  return server.Start(sites, extra);
}

std::string BinaryBytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < n; ++i) {
    // A linear step wrapping modulo 2^32, with bits 16 to 23 of each state kept as the byte, so
    // the same seed always gives the same bytes.
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>((x >> 16) & 0xff);
  }
  // Forcing CR LF LF NUL at the start means any line-ending translation or cut at a NUL changes
  // the content; with fewer than four bytes nothing is forced.
  if (n >= 4) {
    s[0] = '\r';
    s[1] = '\n';
    s[2] = '\n';
    s[3] = '\0';
  }
  return s;
}

}  // namespace ftptest
