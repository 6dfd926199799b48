/*
 * Sets up and tears down the ShellTest fixture. SetUp points the per-user store at a temporary
 * folder and replaces four things with recording handlers: message boxes append to shown, file
 * dialogs answer with dialogAnswer, modal windows are dropped, and the program's end is counted in
 * ends. It also marks every target not ready. TearDown undoes this in reverse. Start builds the
 * main window, and the remaining helpers read or write the settings file, build a valid retrieval
 * file and split the log into lines.
 */
#include "shell/shell_fixture.h"

#include <QDialog>
#include <sstream>

#include "core/state.h"
#include "platform/filedialog.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/userstore.h"
#include "shell/targets.h"

namespace shelltest {

void ShellTest::SetUp() {
  zvtest::StateTest::SetUp();
  // A temporary folder that could not be made stops the test here, before an invalid path is given
  // to the user store.
  ASSERT_TRUE(store.isValid());
  platform::SetUserStoreFolderForTest(store.path());
  // Every message box is answered with OK, and its text is kept in shown in the order the boxes
  // came.
  platform::SetMsgBoxHandler([this](const QString& text, int, const QString&) {
    shown.push_back(text);
    return platform::vbOK;
  });
  platform::SetFileDialogHandler([this](const platform::FileDialogRequest&) { return dialogAnswer; });
  platform::SetModalHandler([](QDialog&) {});
  shell::SetEndHandlerForTest([this] { ++ends; });
  AllTargetsReady(false);
}

void ShellTest::TearDown() {
  // The form is destroyed while the handlers are still set, so any box or end it triggers while
  // closing still reaches the test's handlers.
  form.reset();
  platform::SetMsgBoxHandler({});
  platform::SetFileDialogHandler({});
  platform::SetModalHandler({});
  shell::SetEndHandlerForTest({});
  AllTargetsReady(false);
  zvtest::StateTest::TearDown();
}

shell::frmMain& ShellTest::Start() {
  form = std::make_unique<shell::frmMain>();
  form->MDIForm_Load();
  return *form;
}

std::string ShellTest::IniValue(const std::string& section, const std::string& key) const {
  // "<missing>" comes back for an absent section or key, so a test can tell it from a key stored
  // empty.
  return platform::GetProfileString(section, key, "<missing>", 255, Ini());
}

void ShellTest::WriteIni(const std::string& text) { ASSERT_TRUE(zvtest::WriteFileBytes(Ini(), text)); }

// ValidFtpIni("1") gives [FTP] with CYCLE=01:00 and AUTO=1, then FTP_1 to FTP_10 with IP
// 192.168.0.n, ON=1 for odd n and ON=0 for even n, USER=un and PASS=p, all lines ending in CR LF.
std::string ShellTest::ValidFtpIni(const std::string& autoValue) {
  std::ostringstream s;
  s << "[FTP]\r\nCYCLE=01:00\r\nAUTO=" << autoValue << "\r\n";
  for (int n = 1; n <= 10; ++n)
    s << "[FTP_" << n << "]\r\nIP=192.168.0." << n << "\r\nON=" << (n % 2) << "\r\nUSER=u" << n << "\r\nPASS=p\r\n";
  return s.str();
}

// Lines are split on CR LF. "a\r\nb" gives {"a","b"}, and "a\r\n" gives only {"a"}, so a trailing
// CR LF adds no empty line. An empty file gives no lines.
std::vector<std::string> ShellTest::LogLines() const {
  std::string all = zvtest::ReadFileBytes(AppFile("LogMsg.txt"));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t nl = all.find("\r\n", pos);
    if (nl == std::string::npos) {
      lines.push_back(all.substr(pos));
      break;
    }
    lines.push_back(all.substr(pos, nl - pos));
    pos = nl + 2;
  }
  return lines;
}

void ShellTest::AllTargetsReady(bool ready) {
  // Casts each integer below Target::Count to a Target, which relies on targets being numbered
  // from 0 without gaps.
  for (int t = 0; t < static_cast<int>(shell::Target::Count); ++t) shell::SetTargetReady(static_cast<shell::Target>(t), ready);
}

}  // namespace shelltest
