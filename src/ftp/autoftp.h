#pragma once
// The scheduled retrieval: on the main window's AutoFTPTimer, walks recorders
// 1 to 10 and mirrors their record files into one folder per recorder below
// the program folder. A run works on a thread of its own and reports its
// progress, the recorders' statuses and its log lines to the UI thread as
// queued calls; the stop request is looked at between recorders and before
// each file.
#include <QColor>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>

class QWidget;
namespace platform { class VbTimer; }

namespace ftp {

// What the engine drives on the main window; the shell fills it in.
struct MainWindowLink {
  std::function<void(const QString&)> WriteLog;       // subWriteLog
  std::function<void(const QColor&)> SetLamp;         // picCommStatus(0)
  std::function<QColor()> Lamp;
  std::function<void(const QString&)> SetStatusText;  // lblAutoConnect
  std::function<void(bool)> ShowCancel;               // cmdCancel
  std::function<void(bool)> EnableCommMenus;          // mnuComm, mnuCommFTP, mnuCommRec
  std::function<void()> TimerRestore;                 // subAutoFtpTimerRestore
  std::function<void()> StopRequest;                  // the main window's cmdCancel_Click
  QWidget* Window = nullptr;                          // parent of the retrieval's windows
  platform::VbTimer* AutoFTPTimer = nullptr;
  platform::VbTimer* LampTimer = nullptr;
};
MainWindowLink& Main();

inline const QColor kLampBlue{0, 0, 221};
inline const QColor kLampRed{221, 0, 0};
inline const QColor kLampGrey{136, 136, 136};

// Engine state (UI thread, except the stop request).
inline std::int64_t NextAutoFtpTime = 0;
inline std::atomic<bool> CommCancelReq{false};
inline std::int16_t gAutoRecNo = 0;
inline std::array<std::string, 10> gAutoIp, gAutoUser, gAutoPass, gAutoOn;
inline std::array<QString, 10> gAutoStatus;

// The schedule tick, the lamp blink and the stop request.
void AutoFTPTimer_Timer();
void LampTimer_Timer();
void cmdCancel_Click();
// Ends a run: 0 done, 1 done with errors, 2 stopped.
void subAutoFtpEnd(std::int16_t mode);
void subAutoFtpNextTime();

// The local mirror folder of a recorder address ("IP" and the four numbers
// with zeros in front); empty when the address is not four numbers.
std::string RecorderFolderName(const std::string& ip);
// Days and hours of a CYCLE text, each rounded to a whole number; nothing
// when it is not two numbers joined by a colon. The settings window writes
// 0..60 days and 0..24 hours, but any pair is a cycle: 00:00 makes every
// tick due.
std::optional<std::pair<std::int32_t, std::int32_t>> ParseCycle(const std::string& text);

// Tests: serves events until the running run has ended (false on time-out),
// and waits for a run's thread at the end of a test.
bool WaitForRunEnd(int timeoutMs);
// Called on the run's thread just before each look at the stop request
// (entry -1: after a recorder's folder check; recorder 11: after the last
// recorder, where the run no longer looks).
inline std::function<void(int recorder, int entry)> RunProbeForTest;
void JoinRun();

}  // namespace ftp
