#pragma once
// The FTP client of the browser and of the scheduled retrieval: connect to a
// recorder, find its record-file folder, list, download and delete. One
// ModFtp holds one client's state; the browser's is Browser(), and every
// retrieval run has its own, so the two never share a connection.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ftpsession.h"

namespace ftp {

struct FtpFileRec {
  std::string FileName;      // as the server lists it
  std::int64_t FileDate = 0;  // naive local seconds
  double FileSize = 0;       // bytes
};

// The outcome of a listing: the transfer failed, the folder holds nothing,
// or a list was built (possibly without a plain file, when only folders).
enum class ListResult { Failed, Empty, Listed };

class ModFtp {
 public:
  // State, as the users of the client read it.
  bool gFtpConnected = false;
  std::string gFtpHost, gFtpUser, gFtpPass;  // the browser's recorder
  std::string gFtpDir = "/";                  // "/" or "/S000000"
  std::vector<FtpFileRec> gFtpFiles;
  std::int16_t gFtpFileCount = 0;
  platform::FtpSession gFtpConnHandle;

  // How a blocking step runs: directly (a retrieval run is on its own
  // thread) or off the UI thread while the windows stay served.
  std::function<void(const std::function<void()>&)> Blocking = [](const std::function<void()>& f) { f(); };

  // Connects and makes dir current; FuncFtpConnect shows the message of the
  // step that failed.
  bool FuncFtpConnect(const std::string& host, const std::string& user, const std::string& pass,
                      const std::string& dir);
  bool FuncFtpConnectQuiet(const std::string& host, const std::string& user, const std::string& pass,
                           const std::string& dir);
  void subInetClose();

  // Lists the current folder into gFtpFiles: LIST first, then NLST with SIZE
  // and MDTM of the "*.FDT" names when LIST gives nothing usable. A failed
  // listing leaves the list empty.
  ListResult FuncFtpList();
  // The plain files of LIST entries (the year rule applied), from empty.
  void subFtpListFromFind(const std::vector<platform::FtpDirEntry>& entries);
  // The second way of listing, on the current connection: NLST of the
  // "*.FDT" names, then SIZE and MDTM of each. True when a list was built
  // (possibly empty); false when the names could not be listed.
  bool FuncFtpListByCom();
  // The entries the second way found, as they stand (no year rule), from
  // empty.
  void subFtpListFromDirLines(const std::vector<platform::FtpDirEntry>& entries);

  // -1 not reachable, 2 the record files lie in "/S000000", 0 or 1 in "/".
  // Opens and closes its own connection to gFtpDir.
  std::int16_t FuncCheckRecorderDirs(const std::string& host, const std::string& user, const std::string& pass);

  // Copies a file of the current folder into folder (plain names only).
  bool FuncFtpDownload(const std::string& name, const std::string& folder);
  // Non-zero when deleted.
  std::int32_t FuncFtpDelete(const std::string& name);
};

// The browser's and connect dialog's client (its blocking steps run off the
// UI thread).
ModFtp& Browser();

// folder + "/" + name.
std::string GetPathCombine(const std::string& folder, const std::string& name);
// The event companion of a measurement file: the leading "S" replaced by
// "A"; empty when the name does not begin with "S".
std::string GetCompanionName(const std::string& name);
// list + item + CR LF.
QString GetAppendLine(QString& list, const QString& item);
// A size as a whole number with B, KB, MB or GB.
QString GetSizeText(double size);
// A remote name as it may be shown: control characters as "?".
QString ShownName(const std::string& name);

}  // namespace ftp
