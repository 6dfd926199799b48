// The retrieval's windows reached from the main window's Communication
// menu, against pyftpdlib recorders.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>

#include "core/settings.h"
#include "core/state.h"
#include "core/uitext.h"
#include "ftp/autoftp.h"
#include "ftp/fixture.h"
#include "ftp/frmftp.h"
#include "ftp/frmftpsetting.h"
#include "ftp/frmrecord.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/ftpsession.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "shell/frmwait.h"
#include "shell/shell_fixture.h"
#include "support/ftpserver.h"

namespace ftptest {
namespace {

// Fixture for the FTP windows: it adds a local FTP server, a temporary remote folder and an
// `answer` that every message box returns. The texts of those message boxes collect in the
// inherited `shown` list.
class WindowsTest : public shelltest::ShellTest {
 protected:
  // The temporary folder must exist before any test builds remote folders under it. The
  // message-box handler ignores the buttons and title it gets, so a test sets `answer` before the
  // action that asks a question.
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(remote.isValid());
    AllTargetsReady(true);
    platform::SetMsgBoxHandler([this](const QString& text, int, const QString&) {
      shown.push_back(text);
      return answer;
    });
  }
  // The retrieval run is joined before the probe is cleared and the server stopped, so that no
  // retrieval still in progress calls a cleared probe or loses its server. The port override goes
  // back to 0 afterwards.
  void TearDown() override {
    ftp::JoinRun();
    ftp::RunProbeForTest = nullptr;
    server.Stop();
    platform::FtpSession::SetPortForTest(0);
    ShellTest::TearDown();
  }
  // Drives the windows shown modally one after the other.
  void OnModal(std::vector<std::function<void(QDialog&)>> steps) {
    // The steps live in a shared vector so that the handler, which outlives this call, owns them.
    // Each modal window takes the next step in turn, e.g. the connect dialog first and then the
    // browse window.
    auto queue = std::make_shared<std::vector<std::function<void(QDialog&)>>>(std::move(steps));
    platform::SetModalHandler([queue](QDialog& d) {
      // A window shown after the steps run out gets no action from this handler.
      if (queue->empty()) return;
      // The step is copied out and removed before it runs. A window opened from inside a step
      // therefore gets the following step, not the same one again.
      auto step = queue->front();
      queue->erase(queue->begin());
      step(d);
    });
  }
  // Creates the folder with its parents. An existing folder is not an error, and the call returns
  // the full path.
  std::string RemoteDir(const std::string& name) {
    const std::string d = remote.path().toStdString() + "/" + name;
    std::filesystem::create_directories(d);
    return d;
  }
  static std::string FileText(const std::string& path) { return zvtest::ReadFileBytes(path); }

  zvtest::FtpServer server;
  QTemporaryDir remote;
  // vbOK unless a test sets another answer, e.g. vbYes for the "now?" question in the exit test.
  platform::MsgResult answer = platform::vbOK;
};

TEST_F(WindowsTest, RecordWindowShowsTheStoredSettings) {
  // Stored values the window must tidy. The padded address is kept as written, a three-part
  // address shows as all 255, an octet of 300 is capped at 255, the reader's "ERROR" user shows
  // blank and a hand-written "01" does not tick recorder 5.
  WriteIni(ValidFtpIni("0"));
  core::FuncIniWrite("010.000.001.007", "IP", "FTP_1", Ini());
  core::FuncIniWrite("10.0.1", "IP", "FTP_2", Ini());
  core::FuncIniWrite("10.300.1.2", "IP", "FTP_3", Ini());
  core::FuncIniWrite("ERROR", "USER", "FTP_4", Ini());
  core::FuncIniWrite("01", "ON", "FTP_5", Ini());
  // "05:03" selects day index 5 and hour index 3 in the cycle boxes.
  core::FuncIniWrite("05:03", "CYCLE", "FTP", Ini());
  std::string log;
  for (int n = 1; n <= 1001; ++n) log += "2026/12/14 10:00:00 line " + std::to_string(n) + "\r\n";
  zvtest::WriteFileBytes(AppFile("LogMsg.txt"), log);
  Start();
  ftp::frmRecord* seen = nullptr;
  OnModal({[&](QDialog& d) {
    auto& w = dynamic_cast<ftp::frmRecord&>(d);
    seen = &w;
    auto ip = [&w](int row) {
      QStringList p;
      // Row r owns boxes 4r to 4r+3, e.g. row 2 reads boxes 8 to 11.
      for (int k = 0; k < 4; ++k) p << w.txtIP[4 * row + k]->text();
      return p.join(u'.');
    };
    EXPECT_EQ(ip(0), "010.000.001.007");
    EXPECT_EQ(ip(1), "255.255.255.255");
    EXPECT_EQ(ip(2), "10.255.1.2");
    EXPECT_EQ(w.txtName[3]->text(), "");
    EXPECT_EQ(w.txtName[0]->text(), "u1");
    EXPECT_TRUE(w.Check[0]->isChecked());
    EXPECT_FALSE(w.Check[4]->isChecked());
    for (QLineEdit* p : w.txtPass) EXPECT_TRUE(p->text().isEmpty());
    EXPECT_EQ(w.cboCycDay->currentIndex(), 5);
    EXPECT_EQ(w.cboCycHour->currentIndex(), 3);
    // Blank because AUTO is "0" here, so no run is armed.
    EXPECT_TRUE(w.lblNextTime->text().isEmpty());
    EXPECT_TRUE(w.cmdStart->isEnabled());
    // The last 1000 lines of the log.
    const QString text = w.txtLogwin->toPlainText();
    EXPECT_TRUE(text.startsWith("2026/12/14 10:00:00 line 2\n"));
    EXPECT_TRUE(text.endsWith("line 1001"));
    // Leaving an address box rewrites its number, or refuses it.
    w.txtIP[0]->setText("007");
    EXPECT_TRUE(w.txtIP_LostFocus(0));
    EXPECT_EQ(w.txtIP[0]->text(), "7");
    // Out of range, not all digits, and a leading blank. Each is refused and left in the box as
    // typed.
    for (const char* bad : {"256", "1a", " 12"}) {
      w.txtIP[1]->setText(bad);
      EXPECT_FALSE(w.txtIP_LostFocus(1)) << bad;
      EXPECT_EQ(w.txtIP[1]->text(), bad);
    }
  }});
  form->mnuCommRec_Click();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(WindowsTest, StartChecksEverythingBeforeWritingAndKeepsUntouchedPasswords) {
  WriteIni(ValidFtpIni("0"));
  core::FuncIniWrite("secret1", "PASS", "FTP_1", Ini());
  core::FuncIniWrite("secret2", "PASS", "FTP_2", Ini());
  Start();
  // Snapshot of the settings file, so the test can show that the refused starts write nothing.
  const std::string before = zvtest::ReadFileBytes(Ini());
  OnModal({[&](QDialog& d) {
    auto& w = dynamic_cast<ftp::frmRecord&>(d);
    // No cycle.
    w.cboCycDay->setCurrentIndex(0);
    w.cboCycHour->setCurrentIndex(0);
    w.cmdStart_Click();
    EXPECT_EQ(shown.back(), core::UiText(10859));
    // Recorder 3 on without a user name: nothing of recorders 1 and 2 either.
    w.cboCycDay->setCurrentIndex(1);
    w.Check[2]->setChecked(true);
    w.txtName[2]->clear();
    w.cmdStart_Click();
    EXPECT_EQ(shown.back(), core::UiText(10858));
    // A bad address box.
    w.txtName[2]->setText("u3");
    // Box 5 is the second part of recorder 2's address. 999 gives the range message filled with 0
    // and 255.
    w.txtIP[5]->setText("999");
    w.cmdStart_Click();
    EXPECT_EQ(shown.back(), core::ReplacePlaceholder(core::ReplacePlaceholder(core::UiText(20115), "@FORMIN@", "0"),
                                                     "@FORMAX@", "255"));
    EXPECT_EQ(zvtest::ReadFileBytes(Ini()), before);
    EXPECT_TRUE(w.isVisible());
    // Now valid: recorder 2 gets a typed password, recorder 1 keeps its own.
    w.txtIP[5]->setText("168");
    w.txtPass[1]->setText("typed");
    emit w.txtPass[1]->textEdited("typed");
    w.cmdStart_Click();
    EXPECT_EQ(shown.back(), core::UiText(10850));
    EXPECT_FALSE(w.isVisible());
  }});
  form->mnuCommRec_Click();
  // Recorder 1 was never edited and keeps "secret1". Day index 1 with hour 0 is stored as "01:00".
  EXPECT_EQ(IniValue("FTP_1", "PASS"), "secret1");
  EXPECT_EQ(IniValue("FTP_2", "PASS"), "typed");
  EXPECT_EQ(IniValue("FTP_3", "ON"), "1");
  EXPECT_EQ(IniValue("FTP", "CYCLE"), "01:00");
  EXPECT_EQ(IniValue("FTP", "AUTO"), "1");
  // Closing the window armed the timer for an immediate run.
  EXPECT_TRUE(form->AutoFTPTimer.Enabled());
  EXPECT_EQ(form->AutoFTPTimer.Interval(), 1);
  EXPECT_EQ(form->LampColor(), ftp::kLampBlue);
  EXPECT_FALSE(core::AutoFtpFirstTick);
}

// AUTO on, however its number is written (a hand-edited "01"): the window
// shows the next run in the log's time text, and Stop switches the armed
// retrieval off.
TEST_F(WindowsTest, StopWhileArmedSwitchesRetrievalOff) {
  // Each spelling of AUTO gets a fresh main window, since form.reset() drops the previous one
  // before Start.
  for (const char* on : {"1", "01", "1.0"}) {
    SCOPED_TRACE(on);
    form.reset();
    WriteIni(ValidFtpIni(on));
    Start();
    ASSERT_TRUE(form->AutoFTPTimer.Enabled());
    // A fixed next-run time, so the label can be checked as "2025/03/05 09:05:00".
    ftp::NextAutoFtpTime = platform::SecondsFromParts(2025, 3, 5, 9, 5, 0);
    // Counted before opening, so the test can check that Stop adds exactly one log line.
    const std::size_t logBefore = LogLines().size();
    OnModal({[&](QDialog& d) {
      auto& w = dynamic_cast<ftp::frmRecord&>(d);
      // While a run is armed, Start and the address boxes are locked.
      EXPECT_FALSE(w.cmdStart->isEnabled());
      EXPECT_FALSE(w.txtIP[0]->isEnabled());
      EXPECT_EQ(w.lblNextTime->text(), "2025/03/05 09:05:00");
      w.cmdStop_Click();
    }});
    form->mnuCommRec_Click();
    EXPECT_EQ(IniValue("FTP", "AUTO"), "0");
    EXPECT_EQ(form->LampColor(), ftp::kLampGrey);
    EXPECT_EQ(form->lblAutoConnect->text(), core::UiText(10802));
    EXPECT_EQ(shown.back(), core::UiText(10851));
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), logBefore + 1);
    // The log line ends with a blank and the stop text in CP932 bytes.
    EXPECT_TRUE(log.back().ends_with(" " + platform::ToCp932(core::UiText(10851)))) << log.back();
    EXPECT_FALSE(form->AutoFTPTimer.Enabled());
  }
}

TEST_F(WindowsTest, BrowseDownloadDeleteAndTotals) {
  const std::string root = RemoteDir("rec");
  // The T folder name carries a literal backslash, written through this path string exactly as it
  // stands.
  std::filesystem::create_directories(root + "/S000000");
  std::filesystem::create_directories(root + "/MEMORY");
  std::filesystem::create_directories(root + "/S000000\\T000000");
  const std::string s1 = BinaryBytes(12 * 1024, 1), a1 = BinaryBytes(100, 2);
  // Only S-named files ending in ".FDT" or ".fdt" are listed, so "s0003.fdt" and "S0004.Fdt" stay
  // out. S0005 is listed without an A partner.
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"S0001.FDT", s1}, {"A0001.FDT", a1}, {"S0002.fdt", BinaryBytes(2 * 1024, 3)}, {"A0002.fdt", "a"},
           {"s0003.fdt", "lower"}, {"S0004.Fdt", "mixed"}, {"S0005.FDT", BinaryBytes(3000, 5)}})
    zvtest::WriteFileBytes(root + "/S000000/" + name, bytes);
  zvtest::WriteFileBytes(root + "/S000000\\T000000/T0001.FDT", "totals");
  // The server serves root for 127.0.0.1.
  ASSERT_TRUE(server.Start({{"127.0.0.1", root}}));
  const std::string local = AppFile("down");
  std::filesystem::create_directories(local);
  WriteIni(ValidFtpIni("0"));
  Start();

  QStringList names;
  auto rows = [](ftp::frmFTP& b) {
    QStringList out;
    // Column 2 holds the file name.
    for (int r = 0; r < b.lvRemote->topLevelItemCount(); ++r) out << b.lvRemote->topLevelItem(r)->text(2);
    return out;
  };
  auto check = [](ftp::frmFTP& b, const QString& name) {
    for (int r = 0; r < b.lvRemote->topLevelItemCount(); ++r)
      if (b.lvRemote->topLevelItem(r)->text(2) == name) b.lvRemote->topLevelItem(r)->setCheckState(0, Qt::Checked);
  };
  OnModal({
      [&](QDialog& d) {
        auto& c = dynamic_cast<ftp::frmFTPsetting&>(d);
        // Slot 0 is unused: the address boxes are indexed 1 to 4.
        const char* ip[] = {"", "127", "0", "0", "1"};
        for (int k = 1; k <= 4; ++k) c.txtIP[k]->setText(ip[k]);
        c.txtName->setText("rec");
        c.txtPass->setText("pw");
        // A successful connect hides the dialog, and the browse window follows as the next modal
        // step.
        c.txtConnect_Click();
        EXPECT_FALSE(c.isVisible());
      },
      [&](QDialog& d) {
        auto& b = dynamic_cast<ftp::frmFTP&>(d);
        // The automatic timer is off while browsing.
        EXPECT_FALSE(form->AutoFTPTimer.Enabled());
        EXPECT_TRUE(b.optSfile->isChecked());
        EXPECT_EQ(rows(b), (QStringList{"S0001.FDT", "S0002.fdt", "S0005.FDT"}));
        EXPECT_FALSE(b.cmdDownload->isEnabled());
        // Sizes sort by their values: 2 KB, 3 KB, 12 KB.
        b.lvRemote_ColumnClick(3);
        EXPECT_EQ(rows(b), (QStringList{"S0002.fdt", "S0005.FDT", "S0001.FDT"}));
        b.lvRemote_ColumnClick(3);
        EXPECT_EQ(rows(b), (QStringList{"S0001.FDT", "S0005.FDT", "S0002.fdt"}));

        b.SetLocalFolder(QString::fromStdString(local));
        // A local copy already exists, so the download must skip it.
        zvtest::WriteFileBytes(local + "/S0005.FDT", "already here");
        check(b, "S0001.FDT");
        check(b, "S0005.FDT");
        EXPECT_TRUE(b.cmdDownload->isEnabled());
        b.cmdDownload_Click();
        // The skipped name is listed in the message with a CRLF after it.
        EXPECT_EQ(shown.back(), core::ReplacePlaceholder(core::UiText(30108), "@DITEM@", "S0005.FDT\r\n"));
        EXPECT_EQ(FileText(local + "/S0001.FDT"), s1);
        // Downloading S0001 also brings its A0001 partner.
        EXPECT_EQ(FileText(local + "/A0001.FDT"), a1);
        EXPECT_EQ(FileText(local + "/S0005.FDT"), "already here");
        // Three local files: S0001, A0001 and the untouched S0005.
        EXPECT_EQ(b.flLocalFile->count(), 3);

        check(b, "S0002.fdt");
        answer = platform::vbOK;
        // With OK as the answer, the delete goes ahead and removes the S file together with its A
        // partner.
        b.cmdDelete_Click();
        EXPECT_EQ(shown.back(), core::ReplacePlaceholder(core::UiText(30106), "@DITEM@", "S0002.fdt\r\n"));
        EXPECT_FALSE(std::filesystem::exists(root + "/S000000/S0002.fdt"));
        EXPECT_FALSE(std::filesystem::exists(root + "/S000000/A0002.fdt"));
        EXPECT_EQ(rows(b), (QStringList{"S0001.FDT", "S0005.FDT"}));

        b.optTfile->setChecked(true);
        // The click handler is called directly, since setChecked does not run it.
        b.optTfile_Click();
        EXPECT_EQ(rows(b), (QStringList{"T0001.FDT"}));
        names = rows(b);
        b.accept();
      },
  });
  form->mnuCommFTP_Click();
  EXPECT_EQ(names, QStringList{"T0001.FDT"});
  EXPECT_EQ(IniValue("FTP", "IP"), "127.0.0.1");
  EXPECT_EQ(IniValue("FTP", "USER"), "rec");
  // The password is kept nowhere.
  EXPECT_EQ(zvtest::ReadFileBytes(Ini()).find("=pw\r"), std::string::npos);
}

// The connect dialog starts from the settings file: a missing user name
// shows the settings reader's "ERROR", a stored one as it stands.
TEST_F(WindowsTest, ConnectDialogShowsTheStoredUserOrERROR) {
  // nullptr stands for a file with no USER entry at all.
  for (const char* user : {static_cast<const char*>(nullptr), "rec"}) {
    std::string ini = ValidFtpIni("0");
    // The lines are inserted just before "[FTP_1]", so they end the section that precedes it.
    ini.insert(ini.find("[FTP_1]"), std::string("IP=10.1.2.3\r\n") + (user ? std::string("USER=") + user + "\r\n" : ""));
    WriteIni(ini);
    Start();
    QString name;
    OnModal({[&](QDialog& d) {
      auto& c = dynamic_cast<ftp::frmFTPsetting&>(d);
      name = c.txtName->text();
      // The fourth address box holds the last part of 10.1.2.3.
      EXPECT_EQ(c.txtIP[4]->text(), "3");
    }});
    form->mnuCommFTP_Click();
    EXPECT_EQ(name, user ? QString::fromLatin1(user) : QStringLiteral("ERROR"));
    // Dropped so that the next pass's Start builds a new main window.
    form.reset();
  }
}

TEST_F(WindowsTest, ConnectToNothingSaysNothingAndStaysUsable) {
  WriteIni(ValidFtpIni("0"));
  Start();
  OnModal({[&](QDialog& d) {
    auto& c = dynamic_cast<ftp::frmFTPsetting&>(d);
    // No server is started in this test, so nothing answers at 127.0.0.9.
    const char* ip[] = {"", "127", "0", "0", "9"};
    for (int k = 1; k <= 4; ++k) c.txtIP[k]->setText(ip[k]);
    c.txtName->setText("rec");
    c.txtConnect_Click();
    EXPECT_TRUE(c.txtConnect->isEnabled());
    EXPECT_TRUE(c.isVisible());
    // The failed connect shows no message, keeps the dialog open with its button usable, and lists
    // nothing.
    EXPECT_FALSE(c.Listed);
  }});
  form->mnuCommFTP_Click();
  EXPECT_TRUE(shown.empty());
  // The address is stored even though the connect failed.
  EXPECT_EQ(IniValue("FTP", "IP"), "127.0.0.9");
}

TEST_F(WindowsTest, ExitWaitsForARunningRetrievalAndItsStop) {
  const std::string root = RemoteDir("rec");
  zvtest::WriteFileBytes(root + "/S0001.FDT", "x");
  ASSERT_TRUE(server.Start({{"127.0.0.1", root}}));
  std::string ini = ValidFtpIni("1");
  WriteIni(ini);
  core::FuncIniWrite("127.0.0.1", "IP", "FTP_1", Ini());
  core::FuncIniWrite("rec", "USER", "FTP_1", Ini());
  core::FuncIniWrite("pw", "PASS", "FTP_1", Ini());
  // Only recorder 1, pointed at the local server, stays switched on.
  for (int n = 2; n <= 10; ++n) core::FuncIniWrite("0", "ON", "FTP_" + std::to_string(n), Ini());
  // Yes answers the first tick's "now?" question, so the run starts.
  answer = platform::vbYes;
  std::atomic<bool> release{false};
  // Holds recorder 1's run at entry -1 until release is set. This keeps the retrieval busy while
  // the window is closed. It polls every 5 ms.
  ftp::RunProbeForTest = [&release](int recorder, int entry) {
    if (recorder == 1 && entry == -1)
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  shell::frmMain& f = Start();
  f.show();
  f.AutoFTPTimer.FireForTest();  // the first tick: "now?" Yes
  ASSERT_TRUE(core::AutoFtpBusy);
  EXPECT_TRUE(f.cmdCancel->isVisible());
  EXPECT_FALSE(f.mnuCommFTP->isEnabled());
  // Closing is refused while the retrieval is busy, and the wait window appears instead.
  EXPECT_FALSE(f.close());
  shell::frmWait* w = f.WaitForm();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ends, 0);
  // The end button is pressed before the probe lets go. The stop is therefore already requested
  // when the run continues.
  w->cmdEnd->click();
  release = true;
  // Waits up to 20000 ms, handling events with a 50 ms wait each round until the end is counted.
  QDeadlineTimer deadline(20000);
  while (ends == 0 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(core::AutoFtpBusy);
  // Stopping the run switched automatic retrieval off.
  EXPECT_EQ(IniValue("FTP", "AUTO"), "0");
  const std::vector<std::string> log = LogLines();
  ASSERT_GE(log.size(), 4u);
  // Nothing was fetched after the stop.
  EXPECT_FALSE(std::filesystem::exists(AppFile("IP127000000001/S0001.FDT")));
}

}  // namespace
}  // namespace ftptest
