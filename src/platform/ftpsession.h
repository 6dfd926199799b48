#pragma once
// An FTP client session to one recorder on libcurl: passive mode, binary
// transfers, one control connection kept for the operations of a session.
// The log-in never goes into a URL or a trace. A directory is made current
// with one CWD of the text as it stands (backslashes included). Names of
// remote files are accepted only as plain base names.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Attribute values of a listed entry, as the recorders' software knows them.
constexpr std::uint32_t kFtpAttrReadOnly = 1;
constexpr std::uint32_t kFtpAttrDirectory = 16;
constexpr std::uint32_t kFtpAttrNormal = 128;
constexpr std::uint32_t kFtpAttrOther = 1024;  // a link or a special file

struct FtpDirEntry {
  std::string name;  // bytes as the server sent them
  std::uint32_t attributes = kFtpAttrNormal;
  std::int64_t size = 0;
  std::int64_t time = 0;  // naive local seconds
};

// One line of a LIST reply in the Unix ("-rw-r--r-- 1 o g 6 Dec 14 09:16 S1.FDT")
// or the DOS form ("12-14-26  09:16AM  6 S1.FDT", "<DIR>" for a folder).
// A Unix date without a year lies in the current year, or in the year before
// when it would otherwise be more than a day ahead of now.
std::optional<FtpDirEntry> ParseListLine(const std::string& line, std::int64_t now);

// A plain base name: not empty, not "." or "..", no "/" or "\", no control
// character. Anything else could write or delete outside its folder.
bool IsPlainRemoteName(const std::string& name);

// The step of a connect that failed (the original open, log-in, directory).
enum class FtpConnectResult { Ok, Open, Connect, Directory };

class FtpSession {
 public:
  FtpSession();
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // Logs in to host (a dotted-quad address) and makes dir current.
  FtpConnectResult Connect(const std::string& host, const std::string& user, const std::string& password,
                           const std::string& dir);
  bool IsConnected() const { return connected_; }
  const std::string& Directory() const { return dir_; }

  // The lines of LIST / the names of NLST of the current directory; nothing
  // when the transfer failed.
  std::optional<std::vector<std::string>> ListLines();
  std::optional<std::vector<std::string>> NameList();
  // SIZE and MDTM of one file; nothing when the server knows neither.
  std::optional<FtpDirEntry> FileInfo(const std::string& name);

  // Copies the remote file into localPath: written to a temporary name in
  // the same folder and renamed over localPath only when the transfer is
  // whole, so a broken transfer leaves any old file as it was.
  bool Download(const std::string& name, const std::string& localPath);
  bool Delete(const std::string& name);

  // Sends QUIT and drops the connection; also done by the destructor.
  void Close();

  // The port every session connects to (21; tests use a free port), and the
  // time-outs: connect, and the time a transfer may stall.
  static void SetPortForTest(int port);
  static void SetTimeoutsForTest(int connectSeconds, int stallSeconds);

 private:
  bool Perform(const std::string& url, bool noBody);
  std::string Url(const std::string& name) const;
  void* curl_ = nullptr;
  std::string host_, dir_;
  bool connected_ = false;
  int lastCode_ = 0;
};

}  // namespace platform
