/*
 * Runs an FTP session over one libcurl easy handle. Connect turns the host into a plain IPv4
 * address, sets the handle's options and reaches the start directory with a request that fetches
 * no body. ListLines, NameList, FileInfo, Download and Delete reuse the handle: each sets its own
 * write sink or extra options for its request and restores the defaults afterwards. Every remote
 * path is Connect's directory plus a plain name, escaped whole into the URL. ParseListLine reads
 * one line of a LIST reply, in Unix or DOS form, into name, size, time and attributes.
 */
#include "platform/ftpsession.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/clock.h"

namespace platform {
namespace {

// Process-wide defaults that tests may change. The port is read for each URL; the timeouts are
// read at Connect.
std::atomic<int> gPort{21};
std::atomic<int> gConnectTimeout{10};
std::atomic<int> gStallTimeout{30};

void GlobalInit() {
  static std::once_flag once;
  // curl_global_init runs once per process, before the first handle is made.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning the full count keeps the transfer going; curl fails a transfer whose callback returns
// fewer bytes than it was given.
size_t ToString(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

size_t ToFile(char* data, size_t size, size_t n, void* user) {
  // A short write returns fewer bytes, so curl stops the download with an error.
  return std::fwrite(data, size, n, static_cast<std::FILE*>(user)) * size;
}

// Splits on LF, drops a trailing CR and skips empty lines: "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return out;
}

// Splits on blanks and tabs. When ends is given, it receives the offset just past each token, so
// callers can take the rest of the line verbatim.
std::vector<std::string> Tokens(const std::string& s, std::vector<std::size_t>* ends = nullptr) {
  std::vector<std::string> t;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    t.push_back(s.substr(b, i - b));
    if (ends) ends->push_back(i);
  }
  return t;
}

std::optional<std::int64_t> Digits(const std::string& s) {
  // Up to 18 digits fit an int64 without overflow; an empty string, a sign or any non-digit gives
  // nothing. "0042" gives 42.
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

int MonthOf(const std::string& s) {
  static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  if (s.size() != 3) return 0;
  for (int m = 0; m < 12; ++m) {
    bool eq = true;
    // Only the input is lowercased with 0x20, so "Jan", "JAN" and "jan" all give 1; any other word
    // gives 0.
    for (int k = 0; k < 3; ++k) eq = eq && (s[k] | 0x20) == kMonths[m][k];
    if (eq) return m + 1;
  }
  return 0;
}

// "hh:mm" -> minutes of the day.
std::optional<int> ClockTime(const std::string& s) {
  std::size_t colon = s.find(':');
  if (colon == std::string::npos) return std::nullopt;
  auto h = Digits(s.substr(0, colon));
  auto m = Digits(s.substr(colon + 1));
  // "7:05" gives 425; an hour above 23 or a minute above 59 gives nothing.
  if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
  return static_cast<int>(*h * 60 + *m);
}

std::optional<FtpDirEntry> ParseUnix(const std::string& line, std::int64_t now) {
  std::vector<std::size_t> ends;
  std::vector<std::string> t = Tokens(line, &ends);
  // A line needs at least six fields and a mode field of ten characters, whose first letter is the
  // entry's type.
  if (t.size() < 6 || t[0].size() < 10) return std::nullopt;
  const char type = t[0][0];
  if (std::strchr("-dlbcps", type) == nullptr) return std::nullopt;
  // The month stands after the size; owner and group may be one field or two.
  for (std::size_t m = 2; m + 2 < t.size(); ++m) {
    const int month = MonthOf(t[m]);
    auto size = Digits(t[m - 1]);
    auto day = Digits(t[m + 1]);
    if (!month || !size || !day || *day < 1 || *day > 31) continue;
    const std::string& yt = t[m + 2];
    int year = 0, minutes = 0;
    // A time without a year takes the current year, or the year before if that date would lie more
    // than a day after now or does not exist. A late-year file listed early in the next year
    // therefore keeps its own year.
    if (auto tm = ClockTime(yt)) {
      minutes = *tm;
      DateParts today = PartsFromSeconds(now);
      year = today.year;
      if (!IsValidDate(year, month, static_cast<int>(*day)) ||
          SecondsFromParts(year, month, static_cast<int>(*day), minutes / 60, minutes % 60, 0) > now + 86400)
        year -= 1;
    } else if (auto y = Digits(yt); y && yt.size() == 4) {
      year = static_cast<int>(*y);
    } else {
      continue;
    }
    // A four-digit year with an impossible day rejects the line instead of trying another field.
    if (!IsValidDate(year, month, static_cast<int>(*day))) return std::nullopt;
    std::size_t nameStart = ends[m + 2];
    // Only one blank is skipped, so a name that begins with blanks keeps them.
    if (nameStart < line.size()) ++nameStart;  // the one blank after the time
    std::string name = line.substr(nameStart);
    if (type == 'l') {
      std::size_t arrow = name.find(" -> ");
      // A link is listed as "name -> target"; only the name is kept.
      if (arrow != std::string::npos) name.resize(arrow);
    }
    if (name.empty()) return std::nullopt;
    FtpDirEntry e;
    e.name = name;
    e.size = *size;
    e.time = SecondsFromParts(year, month, static_cast<int>(*day), minutes / 60, minutes % 60, 0);
    // Directories and other special types get their own attribute. A regular file is read-only
    // unless its owner write bit is set.
    if (type == 'd') e.attributes = kFtpAttrDirectory;
    else if (type != '-') e.attributes = kFtpAttrOther;
    else e.attributes = t[0][2] == 'w' ? kFtpAttrNormal : kFtpAttrReadOnly;
    return e;
  }
  return std::nullopt;
}

std::optional<FtpDirEntry> ParseDos(const std::string& line) {
  std::vector<std::size_t> ends;
  std::vector<std::string> t = Tokens(line, &ends);
  if (t.size() < 4) return std::nullopt;
  // Date mm-dd-yy or mm-dd-yyyy.
  const std::string& d = t[0];
  std::size_t a = d.find('-'), b = d.rfind('-');
  if (a == std::string::npos || a == b) return std::nullopt;
  auto mo = Digits(d.substr(0, a)), da = Digits(d.substr(a + 1, b - a - 1)), yr = Digits(d.substr(b + 1));
  if (!mo || !da || !yr) return std::nullopt;
  std::int64_t year = *yr;
  // A two-digit year below 70 is taken as 20xx and the rest as 19xx: "69" gives 2069, "70" gives
  // 1970.
  if (d.size() - b - 1 == 2) year += year < 70 ? 2000 : 1900;
  // Time hh:mm with AM/PM, or a 24-hour time.
  std::string tm = t[1];
  int add = 0;
  bool twelve = false;
  if (tm.size() > 2) {
    std::string suffix = tm.substr(tm.size() - 2);
    if (suffix == "AM" || suffix == "am" || suffix == "PM" || suffix == "pm") {
      twelve = true;
      add = (suffix[0] | 0x20) == 'p' ? 12 * 60 : 0;
      tm.resize(tm.size() - 2);
    }
  }
  auto minutes = ClockTime(tm);
  if (!minutes) return std::nullopt;
  int mins = *minutes;
  if (twelve) {
    // With AM/PM, only hours 1 to 12 are accepted. 12 counts as 0, so 12:15AM is 0:15, 12:15PM is
    // 12:15 and 01:15PM is 13:15.
    if (mins / 60 > 12 || mins / 60 == 0) return std::nullopt;
    if (mins / 60 == 12) mins -= 12 * 60;
    mins += add;
  }
  if (!IsValidDate(static_cast<int>(year), static_cast<int>(*mo), static_cast<int>(*da))) return std::nullopt;
  FtpDirEntry e;
  // The third field is either "<DIR>" or a plain size; anything else rejects the line.
  if (t[2] == "<DIR>") {
    e.attributes = kFtpAttrDirectory;
  } else if (auto size = Digits(t[2])) {
    e.size = *size;
  } else {
    return std::nullopt;
  }
  std::size_t nameStart = ends[2];
  while (nameStart < line.size() && line[nameStart] == ' ') ++nameStart;
  e.name = line.substr(nameStart);
  if (e.name.empty()) return std::nullopt;
  e.time = SecondsFromParts(static_cast<int>(year), static_cast<int>(*mo), static_cast<int>(*da), mins / 60, mins % 60, 0);
  return e;
}

// The address as curl must see it: four decimal numbers without leading
// zeros (a leading zero would otherwise be read as octal).
std::optional<std::string> NormalAddress(const std::string& host) {
  std::string out;
  int parts = 0;
  std::size_t pos = 0;
  while (true) {
    std::size_t dot = host.find('.', pos);
    auto v = Digits(host.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos));
    if (!v || *v > 255) return std::nullopt;
    if (parts++) out += '.';
    out += std::to_string(*v);
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  if (parts != 4) return std::nullopt;
  return out;
}

}  // namespace

std::optional<FtpDirEntry> ParseListLine(const std::string& line, std::int64_t now) {
  if (line.empty()) return std::nullopt;
  // A line that starts with a digit is in DOS form; any other line is read as Unix.
  if (line[0] >= '0' && line[0] <= '9') return ParseDos(line);
  return ParseUnix(line, now);
}

bool IsPlainRemoteName(const std::string& name) {
  // Rejects empty names, "." and "..", control characters, DEL and both slashes, so a name stays
  // one entry of the directory and one line in a DELE command.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return true;
}

// A value of 0 or below restores the default.
void FtpSession::SetPortForTest(int port) { gPort = port > 0 ? port : 21; }
void FtpSession::SetTimeoutsForTest(int connectSeconds, int stallSeconds) {
  gConnectTimeout = connectSeconds > 0 ? connectSeconds : 10;
  gStallTimeout = stallSeconds > 0 ? stallSeconds : 30;
}

FtpSession::FtpSession() { GlobalInit(); }
FtpSession::~FtpSession() { Close(); }

void FtpSession::Close() {
  // Close may run more than once: the handle is freed and nulled, and later calls fail until
  // Connect.
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
  curl_ = nullptr;
  connected_ = false;
}

std::string FtpSession::Url(const std::string& name) const {
  // curl makes current, with one CWD, everything before the last "/" of the
  // decoded path, so the whole path is escaped and the directory is sent as
  // it stands.
  const std::string path = dir_ + "/" + name;
  char* esc = curl_easy_escape(static_cast<CURL*>(curl_), path.data(), static_cast<int>(path.size()));
  std::string url = "ftp://" + host_ + ":" + std::to_string(gPort.load()) + "/" + (esc ? esc : "");
  curl_free(esc);
  return url;
}

bool FtpSession::Perform(const std::string& url, bool noBody) {
  CURL* c = static_cast<CURL*>(curl_);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOBODY, noBody ? 1L : 0L);
  CURLcode rc = curl_easy_perform(c);
  // The code is kept so that Connect can tell a refused directory from other failures.
  lastCode_ = rc;
  return rc == CURLE_OK;
}

FtpConnectResult FtpSession::Connect(const std::string& host, const std::string& user, const std::string& password,
                                     const std::string& dir) {
  Close();
  CURL* c = curl_easy_init();
  // No handle could be made.
  if (!c) return FtpConnectResult::Open;
  // The handle is kept before the address check, so a failed Connect still leaves it for Close to
  // free.
  curl_ = c;
  std::optional<std::string> addr = NormalAddress(host);
  if (!addr) return FtpConnectResult::Connect;
  host_ = *addr;
  dir_ = dir;
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  // Passive mode uses PASV rather than EPSV, and data connections go to the control connection's
  // address instead of the one in the PASV reply.
  curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L);
  curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
  // One CWD to the whole directory, then the command on the file name.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(gConnectTimeout.load()));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(gStallTimeout.load()));
  // A transfer that moves less than one byte per second for the stall time is aborted.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(gStallTimeout.load()));
  // curl's timeouts do not rely on signals.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Never a trace: it would carry the password.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
  // By default headers and data are dropped; each request that wants data sets its own sink and
  // then puts Discard back.
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Discard);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  // A request without a body to the directory succeeds only once the login and the change into the
  // directory have both worked.
  if (Perform(Url(""), true)) {
    connected_ = true;
    return FtpConnectResult::Ok;
  }
  return lastCode_ == CURLE_REMOTE_ACCESS_DENIED ? FtpConnectResult::Directory : FtpConnectResult::Connect;
}

namespace {
// DIRLISTONLY chooses names only over full lines. The options are reset even after a failure, so
// the next request is not affected; the text buffer lives until perform returns.
std::optional<std::vector<std::string>> Listing(CURL* c, bool namesOnly, const std::function<bool()>& perform) {
  std::string text;
  curl_easy_setopt(c, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &ToString);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &text);
  bool ok = perform();
  curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  if (!ok) return std::nullopt;
  return SplitLines(text);
}
}  // namespace

std::optional<std::vector<std::string>> FtpSession::ListLines() {
  if (!curl_ || !connected_) return std::nullopt;
  // Full lines, for ParseListLine.
  return Listing(static_cast<CURL*>(curl_), false, [this] { return Perform(Url(""), false); });
}

std::optional<std::vector<std::string>> FtpSession::NameList() {
  if (!curl_ || !connected_) return std::nullopt;
  return Listing(static_cast<CURL*>(curl_), true, [this] { return Perform(Url(""), false); });
}

std::optional<FtpDirEntry> FtpSession::FileInfo(const std::string& name) {
  if (!curl_ || !connected_ || !IsPlainRemoteName(name)) return std::nullopt;
  CURL* c = static_cast<CURL*>(curl_);
  // Asks for the remote modification time on this request only.
  curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  bool ok = Perform(Url(name), true);
  curl_easy_setopt(c, CURLOPT_FILETIME, 0L);
  if (!ok) return std::nullopt;
  curl_off_t size = -1, time = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
  curl_easy_getinfo(c, CURLINFO_FILETIME_T, &time);
  // Fails only when both size and time are unknown; either one alone is kept, with the unknown one
  // as 0.
  if (size < 0 && time < 0) return std::nullopt;
  FtpDirEntry e;
  e.name = name;
  e.size = size < 0 ? 0 : size;
  // MDTM gives the server's clock as it stands; curl reads it as seconds of
  // that civil time, which is the program's naive time.
  e.time = time < 0 ? 0 : time;
  return e;
}

bool FtpSession::Download(const std::string& name, const std::string& localPath) {
  if (!curl_ || !connected_ || !IsPlainRemoteName(name)) return false;
  // The file is written under a temporary name and renamed over localPath only after the transfer
  // and the close both succeed, so localPath never holds a partial file.
  const std::string tmp = localPath + ".tmp~";
  // Whatever sits at the temporary name is removed, never written through.
  ::unlink(tmp.c_str());
  // O_EXCL and O_NOFOLLOW make the open fail if anything, a link included, reappears at the name
  // after the unlink.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  CURL* c = static_cast<CURL*>(curl_);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &ToFile);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
  bool ok = Perform(Url(name), false);
  // Discard ignores its data pointer, so the closed file left in WRITEDATA is never written to.
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  // fclose is evaluated first so that it runs whatever the transfer's result; a failed flush also
  // fails the download.
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(tmp.c_str(), localPath.c_str()) == 0) return true;
  ::unlink(tmp.c_str());
  return false;
}

bool FtpSession::Delete(const std::string& name) {
  if (!curl_ || !connected_ || !IsPlainRemoteName(name)) return false;
  CURL* c = static_cast<CURL*>(curl_);
  curl_slist* cmds = curl_slist_append(nullptr, ("DELE " + name).c_str());
  // Sent after the directory is current, on the session's connection.
  curl_easy_setopt(c, CURLOPT_POSTQUOTE, cmds);
  bool ok = Perform(Url(""), true);
  // The option is cleared before the list is freed, so the handle never refers to freed memory.
  curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(cmds);
  return ok;
}

}  // namespace platform
