/*
 * ModFtp wraps one FtpSession with connect, list, download and delete, and every network step goes
 * through its Blocking function. Browser() returns one static client whose Blocking runs steps off
 * the UI thread; other ModFtp objects run them directly. FuncFtpList parses LIST lines and falls
 * back to NLST with a per-name FileInfo, and both paths rebuild gFtpFiles and gFtpFileCount from
 * empty. FuncCheckRecorderDirs opens and closes its own connection to gFtpDir to count the record
 * folders. The free helpers build local paths, companion names, size texts and displayable names.
 */
#include "ftp/modftp.h"

#include "core/uitext.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "platform/worker.h"

namespace ftp {
namespace {

// The match ignores ASCII case, so "s0001.fdt" qualifies; names shorter than four characters never
// do.
bool EndsWithFdt(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return ext == ".FDT";
}

// 32767 is the largest std::int16_t, so gFtpFileCount can always hold the list's size.
constexpr std::size_t kMaxEntries = 32767;

}  // namespace

ModFtp& Browser() {
  static ModFtp m;
  // The static initializer runs once, thread-safe under C++11, and replaces the default direct
  // Blocking only for this client.
  static const bool once = [] {
    m.Blocking = [](const std::function<void()>& f) { platform::RunOffUiThread(f); };
    return true;
  }();
  (void)once;
  return m;
}

bool ModFtp::FuncFtpConnectQuiet(const std::string& host, const std::string& user, const std::string& pass,
                                 const std::string& dir) {
  platform::FtpConnectResult r{};
  Blocking([&] { r = gFtpConnHandle.Connect(host, user, pass, dir); });
  return r == platform::FtpConnectResult::Ok;
}

bool ModFtp::FuncFtpConnect(const std::string& host, const std::string& user, const std::string& pass,
                            const std::string& dir) {
  platform::FtpConnectResult r{};
  Blocking([&] { r = gFtpConnHandle.Connect(host, user, pass, dir); });
  int id = 0;
  // Each failed connect step has its own message; Ok returns without showing anything.
  switch (r) {
    case platform::FtpConnectResult::Ok: return true;
    case platform::FtpConnectResult::Open: id = 30002; break;
    case platform::FtpConnectResult::Connect: id = 30001; break;
    case platform::FtpConnectResult::Directory: id = 30000; break;
  }
  platform::MsgBox(core::UiText(id), platform::vbOKOnly);
  return false;
}

void ModFtp::subInetClose() {
  Blocking([this] { gFtpConnHandle.Close(); });
}

void ModFtp::subFtpListFromFind(const std::vector<platform::FtpDirEntry>& entries) {
  gFtpFiles.clear();
  const platform::DateParts today = platform::PartsFromSeconds(platform::NowSeconds());
  for (const platform::FtpDirEntry& e : entries) {
    // Only plain files are kept, so folders and links drop out. The list stops at kMaxEntries
    // entries.
    if (e.attributes != platform::kFtpAttrNormal) continue;
    if (gFtpFiles.size() >= kMaxEntries) break;
    platform::DateParts p = platform::PartsFromSeconds(e.time);
    // A date exactly one year before today is taken as today's.
    if (p.year == today.year - 1 && p.month == today.month && p.day == today.day) p.year += 1;
    FtpFileRec r;
    r.FileName = e.name;
    r.FileDate = platform::SecondsFromParts(p.year, p.month, p.day, p.hour, p.minute, p.second);
    r.FileSize = static_cast<double>(e.size);
    gFtpFiles.push_back(std::move(r));
  }
  gFtpFileCount = static_cast<std::int16_t>(gFtpFiles.size());
}

ListResult ModFtp::FuncFtpList() {
  std::optional<std::vector<std::string>> lines;
  std::vector<platform::FtpDirEntry> entries;
  Blocking([&] {
    lines = gFtpConnHandle.ListLines();
    if (!lines) return;
    const std::int64_t now = platform::NowSeconds();
    for (const std::string& l : *lines)
      if (auto e = platform::ParseListLine(l, now)) entries.push_back(*e);
  });
  // Any parsed LIST entry ends the listing here, even if every entry is a folder; the result is
  // then Listed with an empty gFtpFiles.
  if (!entries.empty()) {
    subFtpListFromFind(entries);
    return ListResult::Listed;
  }
  gFtpFiles.clear();
  gFtpFileCount = 0;
  // Falls back to NLST. If that also fails, the result is Empty when LIST returned zero lines and
  // Failed when LIST failed or none of its lines could be parsed.
  if (!FuncFtpListByCom()) return lines && lines->empty() ? ListResult::Empty : ListResult::Failed;
  return gFtpFiles.empty() ? ListResult::Empty : ListResult::Listed;
}

bool ModFtp::FuncFtpListByCom() {
  std::optional<std::vector<std::string>> names;
  std::vector<platform::FtpDirEntry> infos;
  Blocking([&] {
    // The names of the record files, then their size and time.
    names = gFtpConnHandle.NameList();
    if (!names) return;
    for (const std::string& n : *names) {
      if (!EndsWithFdt(n)) continue;
      // At most kMaxEntries names get a FileInfo request, so a huge folder stops early.
      if (infos.size() >= kMaxEntries) break;
      if (auto info = gFtpConnHandle.FileInfo(n)) infos.push_back(*info);
      else if (!platform::IsPlainRemoteName(n)) {
        // Kept so that its refusal is reported where it is used.
        platform::FtpDirEntry e;
        e.name = n;
        e.size = -1;
        infos.push_back(e);
      }
    }
  });
  if (!names) return false;
  subFtpListFromDirLines(infos);
  return true;
}

void ModFtp::subFtpListFromDirLines(const std::vector<platform::FtpDirEntry>& entries) {
  gFtpFiles.clear();
  // No attribute filter and no year rule are applied; entries are copied as given.
  for (const platform::FtpDirEntry& e : entries)
    gFtpFiles.push_back(FtpFileRec{e.name, e.time, static_cast<double>(e.size)});
  gFtpFileCount = static_cast<std::int16_t>(gFtpFiles.size());
}

std::int16_t ModFtp::FuncCheckRecorderDirs(const std::string& host, const std::string& user,
                                            const std::string& pass) {
  // Uses gFtpDir, so callers set it before calling.
  gFtpConnected = FuncFtpConnectQuiet(host, user, pass, gFtpDir);
  if (!gFtpConnected) {
    subInetClose();
    return -1;
  }
  std::int16_t count = 0;
  Blocking([&] {
    std::optional<std::vector<std::string>> lines = gFtpConnHandle.ListLines();
    bool parsed = false;
    if (lines) {
      const std::int64_t now = platform::NowSeconds();
      for (const std::string& l : *lines) {
        auto e = platform::ParseListLine(l, now);
        if (!e) continue;
        parsed = true;
        // Only folders named exactly "S000000" or "MEMORY" count, and counting stops at 2.
        if (e->attributes == platform::kFtpAttrDirectory && (e->name == "S000000" || e->name == "MEMORY"))
          if (++count == 2) break;
      }
    }
    // NLST is tried only when LIST produced no parsable line. There, names are matched as
    // substrings, so a name like "MEMORY_1" also counts.
    if (parsed) return;
    if (auto names = gFtpConnHandle.NameList()) {
      for (const std::string& n : *names) {
        if (n.find("MEMORY") != std::string::npos || n.find("S000000") != std::string::npos)
          if (++count == 2) break;
      }
    }
  });
  // Closed on every path, so the caller always opens a fresh connection afterwards.
  subInetClose();
  return count;
}

bool ModFtp::FuncFtpDownload(const std::string& name, const std::string& folder) {
  // A name that is not plain is refused before any network step and returns false.
  if (!platform::IsPlainRemoteName(name)) return false;
  bool ok = false;
  Blocking([&] { ok = gFtpConnHandle.Download(name, GetPathCombine(folder, name)); });
  return ok;
}

std::int32_t ModFtp::FuncFtpDelete(const std::string& name) {
  // A name that is not plain returns 0 without contacting the server.
  if (!platform::IsPlainRemoteName(name)) return 0;
  bool ok = false;
  Blocking([&] { ok = gFtpConnHandle.Delete(name); });
  return ok ? 1 : 0;
}

std::string GetPathCombine(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // ("C:/data", "S01.FDT") gives "C:/data/S01.FDT". A trailing slash is not doubled, and an empty
  // folder gives the bare name.
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string GetCompanionName(const std::string& name) {
  // "S123.FDT" gives "A123.FDT", and "A123.FDT" gives an empty string.
  if (name.empty() || name[0] != 'S') return std::string();
  return "A" + name.substr(1);
}

// Appends in place to list and returns a copy of the result.
QString GetAppendLine(QString& list, const QString& item) {
  list += item;
  list += QStringLiteral("\r\n");
  return list;
}

QString GetSizeText(double size) {
  // Each step divides the rounded previous value by 1024. 5000 bytes gives 4.88, so "5" with the
  // KB text. 2,000,000 bytes gives 1953 K, which is not under 1000, so it becomes 2 with the MB
  // text. From 1000 G upwards the text is empty.
  const std::int64_t n = platform::RoundToInt(size);
  if (n <= 1024) return QString::number(n) + core::UiText(30113);
  const std::int64_t k = platform::RoundToInt(static_cast<double>(n) / 1024);
  if (k < 1000) return QString::number(k) + core::UiText(30110);
  const std::int64_t m = platform::RoundToInt(static_cast<double>(k) / 1024);
  if (m < 1000) return QString::number(m) + core::UiText(30111);
  const std::int64_t g = platform::RoundToInt(static_cast<double>(m) / 1024);
  if (g < 1000) return QString::number(g) + core::UiText(30112);
  return QString();
}

QString ShownName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return platform::FromCp932(s);
}

}  // namespace ftp
