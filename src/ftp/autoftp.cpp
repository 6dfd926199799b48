/*
 * Runs the scheduled retrieval. The timer tick decides whether a run is due, and RunStart then
 * sets up the main window and starts a Run on its own thread. Run::Go walks the ten FTP_n sections
 * of the settings file and, for each switched-on recorder, mirrors its records folder and then its
 * totalizer folder. The run thread reaches the main window and the shared globals only through
 * Post, which queues each call to a QObject on the UI thread, so the calls run there in the order
 * they were posted. Finish posts the end, which joins the thread, sets the lamp and label through
 * subAutoFtpEnd, and then either schedules the next run or switches the schedule off.
 */
#include "ftp/autoftp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <thread>

#include "core/settings.h"
#include "core/state.h"
#include "core/uitext.h"
#include "ftp/modftp.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "platform/vbtimer.h"

namespace ftp {
namespace {

// Lives on the UI thread; the run's reports are queued to it.
QObject* UiContext() {
  // Built once, on the first call. It is moved to the application's thread so that queued calls to
  // it always run there.
  static QObject* o = [] {
    auto* c = new QObject;
    c->moveToThread(QCoreApplication::instance()->thread());
    return c;
  }();
  return o;
}

// Holds the one run thread. RunStart fills it and JoinRun empties it.
std::unique_ptr<std::thread>& RunThread() {
  static std::unique_ptr<std::thread> t;
  return t;
}

// The call is queued, so f runs later in the UI thread's event loop, after every call posted
// before it.
void Post(std::function<void()> f) {
  QMetaObject::invokeMethod(UiContext(), std::move(f), Qt::QueuedConnection);
}

// Test hook; it does nothing unless a test has set RunProbeForTest.
void Probe(int recorder, int entry) {
  if (RunProbeForTest) RunProbeForTest(recorder, entry);
}

QString RecorderText(int no) {
  return core::ReplacePlaceholder(core::UiText(10860), QStringLiteral("@NUM@"), QString::number(no));
}

// Accepts only 1 to 9 plain digits, with no sign or spaces, so the value always fits: "007" gives
// 7, while "", "1a" and "-1" give nothing.
std::optional<std::int64_t> Digits(const std::string& s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Keeps empty fields: "1..2" gives {"1", "", "2"}, and an empty text gives one empty field.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (true) {
    std::size_t k = s.find(sep, pos);
    out.push_back(s.substr(pos, k == std::string::npos ? std::string::npos : k - pos));
    if (k == std::string::npos) break;
    pos = k + 1;
  }
  return out;
}

// Makes one level only, so the parent must already exist. It returns true also when the folder was
// already there, and false when the path is a file or could not be made.
bool MakeFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directory(path, ec);
  return std::filesystem::is_directory(path, ec);
}

void CycleStep(std::int64_t& t) {
  // A missing cycle counts as one hour; so does one that is no pair of
  // numbers (the start-up check refuses it, but the file can change later).
  const auto [days, hours] = ParseCycle(core::GetIniString("CYCLE", "FTP", core::IniPath()))
                                 .value_or(std::pair<std::int32_t, std::int32_t>{0, 1});
  // For a cycle of 1:12 the step is 86400 + 43200 = 129600 seconds.
  const std::int64_t step = std::int64_t{days} * 86400 + std::int64_t{hours} * 3600;
  // A cycle of no time, or a negative one, keeps every tick due; the time
  // stops at the ends of its range rather than wrap round.
  constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
  // The bounds are tested before adding, so neither lo - step nor hi - step nor the sum can
  // overflow.
  if (step < 0 && t < lo - step) t = lo;
  else if (step > 0 && t > hi - step) t = hi;
  else t += step;
}

// One run on its own thread. Everything it reports goes to the UI thread.
class Run {
 public:
  // ini is the settings file path and app the program folder. Both are held by value for the run's
  // whole life.
  Run(std::string ini, std::string app) : ini_(std::move(ini)), app_(std::move(app)) {}
  void Go();

 private:
  // kStopped ends the whole run. kFileFailed and kNoConnection only mark this recorder as failed.
  enum FetchResult { kDone = 0, kStopped = 1, kFileFailed = 2, kNoConnection = 3 };
  FetchResult subAutoFtpFetch(int no, const std::string& folder, bool totals);
  bool Companion(const std::string& remoteDir, const std::string& folder, const std::string& name);
  // Used after a failed download. Its result is not looked at; the next download attempt shows
  // whether it worked.
  bool Reconnect(const std::string& remoteDir) {
    m_.subInetClose();
    return m_.FuncFtpConnectQuiet(ip_, user_, pass_, remoteDir);
  }
  void Log(const QString& text) {
    Post([text] {
      if (Main().WriteLog) Main().WriteLog(text);
    });
  }
  // i is the recorder's slot, 0 to 9, and id is the UI text to show as its status.
  void Status(int i, int id) {
    Post([i, id] { gAutoStatus[i] = core::UiText(id); });
  }
  void Progress(const QString& text) {
    Post([text] {
      // A stop request shows its own text until the run ends.
      if (!CommCancelReq && Main().SetStatusText) Main().SetStatusText(text);
    });
  }
  // Posts the end to the UI thread. mode is 0, 1 or 2, as subAutoFtpEnd takes it.
  void Finish(int mode);

  std::string ini_, app_;
  ModFtp m_;
  std::string ip_, user_, pass_;
  bool refused_ = false;  // a listed name was refused
  // Number of the recorder being fetched, kept for Companion's log lines.
  int no_ = 0;
};

void Run::Go() {
  bool runError = false;
  // Recorders 1 to 10 read sections FTP_1 to FTP_10. Slot i = no - 1 indexes the ten-entry global
  // arrays.
  for (int no = 1; no <= 10; ++no) {
    const int i = no - 1;
    const std::string section = "FTP_" + std::to_string(no);
    ip_ = core::GetIniString("IP", section, ini_);
    user_ = core::GetIniString("USER", section, ini_);
    pass_ = core::GetIniString("PASS", section, ini_);
    const std::string on = core::GetIniString("ON", section, ini_);
    // Every section's settings are copied to the UI globals, whether the recorder is switched on
    // or not.
    Post([i, no, ip = ip_, user = user_, pass = pass_, on] {
      gAutoRecNo = static_cast<std::int16_t>(no);
      gAutoIp[i] = ip;
      gAutoUser[i] = user;
      gAutoPass[i] = pass;
      gAutoOn[i] = on;
    });
    // Only an ON value whose digits make 1 runs the recorder: "1" and "01" do, while "0", "" and
    // "yes" do not.
    if (Digits(on) != 1) continue;

    bool recError = false;
    refused_ = false;
    no_ = no;
    std::string folder = app_ + "/" + RecorderFolderName(ip_);
    if (RecorderFolderName(ip_).empty() || !MakeFolder(folder)) {
      // A folder that cannot be made is a failure of this recorder alone.
      Log(RecorderText(no) + core::UiText(10855));
      Status(i, 10864);
      runError = true;
      continue;
    }
    m_.gFtpDir = "/";
    // -1 is taken as a failed check. 2 means the recorder keeps its files under /S000000, and the
    // local folder then mirrors that.
    const std::int16_t layout = m_.FuncCheckRecorderDirs(ip_, user_, pass_);
    if (layout == 2) {
      m_.gFtpDir = "/S000000";
      folder += "/S000000";
    }
    // recError makes the fetch loop below exit at once, but the stop request is still looked at
    // first.
    if (layout == -1 || (layout == 2 && !MakeFolder(folder))) {
      Log(RecorderText(no) + core::UiText(10855));
      Status(i, 10864);
      recError = true;
    }
    Probe(no, -1);
    if (CommCancelReq) {
      Log(core::UiText(10851));
      return Finish(2);
    }
    // Records first, then totals. The totals folder is made before the records pass, and a failure
    // there skips both passes.
    for (bool totals : {false, true}) {
      if (recError) break;
      if (!totals && !MakeFolder(folder + "/T000000")) {
        Log(RecorderText(no) + core::UiText(10855));
        Status(i, 10864);
        recError = true;
        break;
      }
      FetchResult r = subAutoFtpFetch(no, folder, totals);
      // A stop ends the run at once; recorders after this one are not visited.
      if (r == kStopped) return Finish(2);
      if (r == kFileFailed || r == kNoConnection) recError = true;
    }
    // A refused name marks the run as having errors even though the other files were fetched.
    if (recError || refused_) runError = true;
  }
  // Recorder number 11 tells the test hook that the walk is over.
  Probe(11, -1);
  Finish(runError ? 1 : 0);
}

Run::FetchResult Run::subAutoFtpFetch(int no, const std::string& folder, bool totals) {
  const int i = no - 1;
  // The totalizer folder is named to the recorder with a backslash, as its
  // software expects; locally it is a sub-folder.
  const std::string remoteDir = m_.gFtpDir + (totals ? "\\T000000" : "");
  // The remote totals folder is gFtpDir plus \T000000, for example /\T000000 or /S000000\T000000.
  // Its local copy is the T000000 sub-folder.
  const std::string local = folder + (totals ? "/T000000" : "");
  // Each pass opens its own connection and closes it on every way out.
  m_.gFtpConnected = m_.FuncFtpConnectQuiet(ip_, user_, pass_, remoteDir);
  if (!m_.gFtpConnected) {
    Log(RecorderText(no) + core::UiText(10855));
    Status(i, 10864);
    m_.subInetClose();
    return kNoConnection;
  }
  // A refused name earlier in this run keeps the recorder "NG".
  if (!refused_) Status(i, 10863);
  // Only Failed is fatal here. Any other outcome falls through, and gFtpFileCount decides what
  // follows.
  const ListResult listed = m_.FuncFtpList();
  if (listed == ListResult::Failed) {
    // A folder that cannot be listed is a failure, not an empty folder.
    Log(RecorderText(no) + core::UiText(10855));
    Status(i, 10864);
    m_.subInetClose();
    return kNoConnection;
  }
  const int c = m_.gFtpFileCount;
  if (c == 0) {
    m_.subInetClose();
    return kDone;
  }
  QString word = core::UiText(totals ? 10805 : 10804);
  // chop drops the UI text's last character.
  word.chop(1);
  // For recorder 3, head is "No.3 " plus the word; the progress text then adds "k/c", such as
  // "2/15".
  const QString head = QStringLiteral("No.%1 ").arg(no) + word;
  // The walk uses its own copy of the listing, taken before any download or reconnect.
  const std::vector<FtpFileRec> files = m_.gFtpFiles;
  for (int k = 0; k < c; ++k) {
    Probe(no, k);
    if (CommCancelReq) {
      m_.subInetClose();
      Log(core::UiText(10851));
      return kStopped;
    }
    const FtpFileRec& f = files[k];
    const std::string& name = f.FileName;
    const QString progress = head + QStringLiteral("%1/%2").arg(k + 1).arg(c);
    // Names starting with A or a are passed over; only the progress moves.
    if (!name.empty() && (name[0] == 'A' || name[0] == 'a')) {
      Progress(progress);
      continue;
    }
    // j == c means no companion. Only record files, not totals, look for one, and only among the
    // names in this listing.
    int j = c;
    std::string companion;
    if (!totals) {
      companion = GetCompanionName(name);
      if (!companion.empty())
        for (int n = 0; n < c; ++n)
          if (files[n].FileName == companion) {
            j = n;
            break;
          }
    }
    Progress(progress);
    if (!platform::IsPlainRemoteName(name)) {
      // Never written: a name with a path or control characters.
      Log(RecorderText(no) + ShownName(name) + core::UiText(10854));
      Status(i, 10864);
      refused_ = true;
      continue;
    }
    const std::string path = GetPathCombine(local, name);
    // A local file of the listed size counts as fetched. Its companion is fetched again only when
    // the companion's local size differs from its listing.
    if (static_cast<double>(platform::FileLength(path)) == f.FileSize) {
      if (j < c && static_cast<double>(platform::FileLength(GetPathCombine(local, companion))) != files[j].FileSize)
        Companion(remoteDir, local, companion);
      continue;
    }
    bool ok = false;
    // Up to three tries, reconnecting after each failure, including the last.
    for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
      ok = m_.FuncFtpDownload(name, local);
      if (!ok) Reconnect(remoteDir);
    }
    // One file that fails three times ends this folder's pass; the later files wait for the next
    // run.
    if (!ok) {
      Log(RecorderText(no) + ShownName(name) + core::UiText(10854));
      Status(i, 10864);
      m_.subInetClose();
      return kFileFailed;
    }
    Log(RecorderText(no) + ShownName(name) + core::UiText(10853));
    // The companion's outcome does not change this pass's result.
    if (j < c) Companion(remoteDir, local, companion);
  }
  m_.subInetClose();
  return kDone;
}

bool Run::Companion(const std::string& remoteDir, const std::string& folder, const std::string& name) {
  // Same three tries as the main file; a line is logged only on success.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (m_.FuncFtpDownload(name, folder)) {
      Log(RecorderText(no_) + ShownName(name) + core::UiText(10853));
      return true;
    }
    Reconnect(remoteDir);
  }
  return false;
}

void Run::Finish(int mode) {
  Post([mode] {
    // Finish is the last call Go makes, so the join waits only for the thread to return.
    JoinRun();
    // Stopped: the schedule is switched off and no next time is set.
    if (mode == 2) {
      if (Main().AutoFTPTimer) Main().AutoFTPTimer->SetEnabled(false);
      subAutoFtpEnd(2);
      return;
    }
    if (CommCancelReq) {
      // A stop asked for after the run's last look at it still stops.
      if (Main().WriteLog) Main().WriteLog(core::UiText(10851));
      if (Main().AutoFTPTimer) Main().AutoFTPTimer->SetEnabled(false);
      subAutoFtpEnd(2);
      return;
    }
    // The next time counts on from the previous due time, not from now. The timer comes back on
    // only after the end, so a tick can start the next run.
    subAutoFtpNextTime();
    subAutoFtpEnd(static_cast<std::int16_t>(mode));
    if (Main().AutoFTPTimer) Main().AutoFTPTimer->SetEnabled(true);
  });
}

void RunStart() {
  // AutoFtpBusy stays true until subAutoFtpEnd, so any tick in between returns at once.
  core::AutoFtpBusy = true;
  CommCancelReq = false;
  MainWindowLink& w = Main();
  if (w.ShowCancel) w.ShowCancel(true);
  if (w.EnableCommMenus) w.EnableCommMenus(false);
  if (w.SetLamp) w.SetLamp(kLampRed);
  if (w.LampTimer) w.LampTimer->SetEnabled(true);
  if (w.SetStatusText) w.SetStatusText(core::UiText(10800));
  if (w.WriteLog) w.WriteLog(core::UiText(10850));
  // Made here on the UI thread before the run thread exists.
  UiContext();
  // The Run is shared with the thread's function, which keeps it alive until Go returns.
  auto run = std::make_shared<Run>(core::IniPath(), platform::AppPath());
  RunThread() = std::make_unique<std::thread>([run] { run->Go(); });
}

}  // namespace

// One link for the whole process. The shell fills its members, and each use checks that a member
// is set.
MainWindowLink& Main() {
  static MainWindowLink link;
  return link;
}

std::string RecorderFolderName(const std::string& ip) {
  std::vector<std::string> parts = Split(ip, '.');
  if (parts.size() != 4) return std::string();
  std::string out = "IP";
  for (const std::string& p : parts) {
    auto v = Digits(p);
    if (!v) return std::string();
    // Pads by value to three figures: 1 gives "001", 10 gives "010" and 192 stays "192".
    out += (*v < 10 ? "00" : *v < 100 ? "0" : "") + p;
  }
  return out;
}

std::optional<std::pair<std::int32_t, std::int32_t>> ParseCycle(const std::string& text) {
  std::vector<std::string> parts = Split(text, ':');
  if (parts.size() != 2) return std::nullopt;
  // Whole days and hours, as date arithmetic takes them; a number beyond
  // 32 bits is held at the end of the range.
  auto whole = [](const std::string& p) -> std::optional<std::int32_t> {
    const std::optional<double> v = platform::ParseNumber(p);
    if (!v) return std::nullopt;
    // Half-even rounding turns "1.5" into 2 and "2.5" into 2. A value such as 1e10 is held at
    // INT32_MAX.
    return static_cast<std::int32_t>(std::clamp(platform::RoundHalfEven(*v), double{INT32_MIN}, double{INT32_MAX}));
  };
  auto d = whole(parts[0]), h = whole(parts[1]);
  if (!d || !h) return std::nullopt;
  return std::pair<std::int32_t, std::int32_t>{*d, *h};
}

void AutoFTPTimer_Timer() {
  // A tick while a run goes on (another window switched the timer on) must
  // not start a second run inside it.
  if (core::AutoFtpBusy) return;
  platform::VbTimer* timer = Main().AutoFTPTimer;
  if (timer) {
    timer->SetEnabled(false);
    // From here ticks come every 60000 ms, once a minute, whatever the interval was before.
    timer->SetInterval(60000);
  }
  const std::int64_t now = platform::NowSeconds();
  // The first tick asks whether to run now. Answering No puts the first run one cycle later.
  if (core::AutoFtpFirstTick) {
    if (platform::MsgBox(core::UiText(10870), platform::vbYesNo) == platform::vbYes) {
      NextAutoFtpTime = now;
    } else {
      NextAutoFtpTime = now;
      CycleStep(NextAutoFtpTime);
    }
    core::AutoFtpFirstTick = false;
  }
  // If the run is not yet due, the timer goes back on and waits. If it is due, the timer stays off
  // during the run and Finish turns it back on.
  if (NextAutoFtpTime - platform::NowSeconds() > 0) {
    if (timer) timer->SetEnabled(true);
    return;
  }
  RunStart();
}

void LampTimer_Timer() {
  MainWindowLink& w = Main();
  if (!w.SetLamp || !w.Lamp) return;
  // Any colour but grey turns grey, and grey turns red, so the lamp blinks between red and grey.
  w.SetLamp(w.Lamp() != kLampGrey ? kLampGrey : kLampRed);
}

// Only sets the flag. The run thread sees it before its next file or after the next recorder's
// folder check.
void cmdCancel_Click() { CommCancelReq = true; }

void subAutoFtpEnd(std::int16_t mode) {
  MainWindowLink& w = Main();
  if (w.EnableCommMenus) w.EnableCommMenus(true);
  if (w.LampTimer) w.LampTimer->SetEnabled(false);
  auto label = [&w](const QString& t) {
    if (w.SetStatusText) w.SetStatusText(t);
  };
  auto lamp = [&w](const QColor& c) {
    if (w.SetLamp) w.SetLamp(c);
  };
  // 0 shows a blue lamp with no text, 1 a red lamp with the error text, and 2 a grey lamp with the
  // stop text.
  if (mode == 0) {
    label(QString());
    lamp(kLampBlue);
  } else if (mode == 1) {
    label(core::UiText(10801));
    lamp(kLampRed);
  } else if (mode == 2) {
    label(core::UiText(10802));
    lamp(kLampGrey);
    // A stop also writes AUTO=0 in section FTP of the settings file and blanks every recorder
    // status.
    core::FuncIniWrite("0", "AUTO", "FTP", core::IniPath());
    for (QString& s : gAutoStatus) s = QStringLiteral(" ");
  }
  if (w.ShowCancel) w.ShowCancel(false);
  core::AutoFtpBusy = false;
}

void subAutoFtpNextTime() { CycleStep(NextAutoFtpTime); }

bool WaitForRunEnd(int timeoutMs) {
  // Events must be served here, because the run's posts, Finish among them, only run on this
  // thread; subAutoFtpEnd then clears AutoFtpBusy.
  QDeadlineTimer deadline(timeoutMs);
  while (core::AutoFtpBusy && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return !core::AutoFtpBusy;
}

void JoinRun() {
  // With no thread held, this only resets the empty holder.
  if (RunThread() && RunThread()->joinable()) RunThread()->join();
  RunThread().reset();
}

}  // namespace ftp
