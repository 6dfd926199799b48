// Start-up: placement, the check of the retrieval settings, the state set.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/userstore.h"
#include "shell/appmain.h"
#include "shell/shell_fixture.h"

namespace shelltest {
namespace {

// Lamp colours: grey while retrieval is off, blue once automatic retrieval has started, as the
// retrieval tests below expect.
const QColor kGrey(136, 136, 136);
const QColor kBlue(0, 0, 221);

// One pixel is 15 twips: a value comes back within one pixel.
void ExpectTwips(double actual, double expected) { EXPECT_NEAR(actual, expected, 15.0); }

// With no stored placement and no settings file, the window opens 1000 twips from the left and top
// at 6500 by 6500. No log line and no message box are produced.
TEST_F(ShellTest, FirstStartWithNothingStored) {
  shell::frmMain& f = Start();
  ExpectTwips(f.Left(), 1000);
  ExpectTwips(f.Top(), 1000);
  ExpectTwips(f.Width(), 6500);
  ExpectTwips(f.Height(), 6500);
  EXPECT_EQ(f.lblAutoConnect->text(), core::UiText(10803));
  EXPECT_EQ(f.LampColor(), kGrey);
  EXPECT_FALSE(f.AutoFTPTimer.Enabled());
  EXPECT_FALSE(core::AutoFtpFirstTick);
  // The load writes AUTO=0 into the settings file even though the file did not exist before.
  EXPECT_EQ(IniValue("FTP", "AUTO"), "0");
  EXPECT_TRUE(LogLines().empty());
  EXPECT_TRUE(shown.empty());
  // What the load sets.
  EXPECT_EQ(core::CurFileNo, 1);
  EXPECT_EQ(core::ScalesSetting, 1);
  EXPECT_EQ(core::ComBaud[1], 19200);
  EXPECT_EQ(core::ComParity[2], "ODD");
  EXPECT_EQ(core::ComPortNo, 1);
  EXPECT_TRUE(core::ShowAlarm && core::ShowMessage && core::ShowFlag);
  EXPECT_EQ(shell::UiMode, 0);
  EXPECT_EQ(IniValue("TREND", "DIRECTION"), "Hori");
  EXPECT_TRUE(f.mnuViewTrendHori->isChecked());
  EXPECT_TRUE(f.mnuView1Scale->isChecked());
  EXPECT_EQ(f.mdiArea()->subWindowList().size(), 0);
}

// Message boxes shown without a title carry the program's name, not the
// executable's; the version box is one of them.
TEST_F(ShellTest, MessageBoxesCarryTheProgramsTitle) {
  shell::frmMain& f = Start();
  QString title, text;
  // Installed after Start, so boxes from the load are not captured here; for the rest of the test
  // it replaces the fixture's recording handler.
  platform::SetMsgBoxHandler([&](const QString& x, int, const QString& t) {
    text = x;
    title = t;
    return platform::vbOK;
  });
  platform::MsgBox(QStringLiteral("x"));
  // A box shown without a title gets its title from UiText(10722).
  EXPECT_EQ(title, core::UiText(10722));
  title.clear();
  // The version box supplies its own fixed title, not the default one, and its text starts with
  // UiText(18000).
  f.mnuHelpAbout_Click();
  EXPECT_TRUE(text.startsWith(core::UiText(18000)));
  EXPECT_EQ(title, QStringLiteral("ミルカノ"));
  platform::MsgBox(QStringLiteral("x"), platform::vbOKOnly, QStringLiteral("own"));
  EXPECT_EQ(title, QStringLiteral("own"));
}

// Qt's own buttons in Japanese when its translations are installed; without
// them the program goes on in English.
TEST_F(ShellTest, QtsOwnTextsAreJapaneseWhenInstalled) {
  // The test's own folder holds no translation files, so loading fails and Qt's texts stay in
  // English.
  EXPECT_FALSE(shell::LoadQtTranslation(QString::fromStdString(dir())));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(folder + QStringLiteral("/qtbase_ja.qm"))) GTEST_SKIP() << "no Qt translations installed";
  ASSERT_TRUE(shell::LoadQtTranslation());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
  // Every translator that is a child of the application object is removed and deleted, so later
  // tests get English texts again.
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

// Each stored value is read on its own. "1500" and "4500" are used, while "abc" and "" fall back
// to the defaults of 1000 and 6500.
TEST_F(ShellTest, StoredPlacementIsUsedAndBadValuesTakeDefaults) {
  platform::SaveSetting("Settings", "MainLeft", "1500");
  platform::SaveSetting("Settings", "MainTop", "abc");  // not a number: default
  platform::SaveSetting("Settings", "MainWidth", "4500");
  platform::SaveSetting("Settings", "MainHeight", "");  // empty: default
  shell::frmMain& f = Start();
  ExpectTwips(f.Left(), 1500);
  ExpectTwips(f.Top(), 1000);
  ExpectTwips(f.Width(), 4500);
  ExpectTwips(f.Height(), 6500);
}

TEST_F(ShellTest, PlacementOffTheScreenIsBroughtBack) {
  platform::SaveSetting("Settings", "MainLeft", "900000");
  platform::SaveSetting("Settings", "MainTop", "-900000");
  shell::frmMain& f = Start();
  QRect screen = f.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(f.frameGeometry().topLeft()));
  EXPECT_TRUE(screen.intersects(f.frameGeometry()));
}

// The frame, title bar and borders included, stays within the screen's
// available area once the window system has framed the window, as a
// placement stored on a larger screen would leave it; a placement that fits
// keeps its position.
TEST_F(ShellTest, RestoredFrameStaysWithinTheScreen) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  // Stores the outer rectangle in pixels, starts and shows the window.
  auto startFrom = [&](const QRect& stored) -> shell::frmMain& {
    platform::SaveSetting("Settings", "MainLeft", QString::number(stored.x() * 15));
    platform::SaveSetting("Settings", "MainTop", QString::number(stored.y() * 15));
    platform::SaveSetting("Settings", "MainWidth", QString::number(stored.width() * 15));
    platform::SaveSetting("Settings", "MainHeight", QString::number(stored.height() * 15));
    shell::frmMain& f = Start();
    f.show();
    // Processing events lets the window system frame the shown window before frameGeometry is
    // read.
    QCoreApplication::processEvents();
    return f;
  };
  // Always 1.5 times the available width and 1.25 times its height, so the first two cases never
  // fit either way.
  const QSize big(avail.width() * 3 / 2, avail.height() * 5 / 4);
  // In each case the frame is pulled into the available area. An oversized side is clamped to the
  // area's full length with its position moved to the area's edge, and the other side keeps its
  // stored position.
  struct Case {
    const char* name;
    QRect stored;
    QPoint at;
    int width, height;  // of the frame; 0: not looked at
  } cases[] = {
      {"larger both ways", QRect(avail.topLeft(), big), avail.topLeft(), avail.width(), avail.height()},
      {"larger, stored right and below", QRect(avail.center(), big), avail.topLeft(), avail.width(), avail.height()},
      {"only wider, stored to the right", QRect(avail.left() + 50, avail.top() + 40, avail.width() + 80, avail.height() / 2),
       QPoint(avail.left(), avail.top() + 40), avail.width(), 0},
      {"only higher, stored below", QRect(avail.left() + 50, avail.top() + 40, avail.width() / 2, avail.height() + 10),
       QPoint(avail.left() + 50, avail.top()), 0, avail.height()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell::frmMain& f = startFrom(c.stored);
    const QRect frame = f.frameGeometry();
    // A frame the same size as the client area would show the window as unframed, and the case
    // would prove nothing about borders.
    ASSERT_NE(frame.size(), f.size()) << "the window is framed";
    EXPECT_TRUE(avail.contains(frame));
    EXPECT_EQ(frame.topLeft(), c.at);
    if (c.width) {
      EXPECT_EQ(frame.width(), c.width);
    }
    if (c.height) {
      EXPECT_EQ(frame.height(), c.height);
    }
  }
  // One that fits stays where it was, at the size it was stored with: the
  // frame is part of the stored size, so the window does not grow by it at
  // every start.
  const QRect fits(avail.left() + 30, avail.top() + 20, avail.width() / 2, avail.height() / 2);
  // Half the area at offset 30,20 fits, so the frame equals the stored rectangle exactly and Width
  // and Height report the same pixels times 15.
  shell::frmMain& f = startFrom(fits);
  EXPECT_EQ(f.frameGeometry(), fits);
  EXPECT_EQ(f.Width(), fits.width() * 15);
  EXPECT_EQ(f.Height(), fits.height() * 15);
}

// One change to the valid settings file, and whether the retrieval check is expected to pass after
// it.
struct FtpCase {
  const char* name;
  const char* section;
  const char* key;
  const char* value;  // nullptr: the key is removed
  bool valid;
};

// Lets gtest print a case by its name.
void PrintTo(const FtpCase& c, std::ostream* os) { *os << c.name; }

class FtpCheck : public ShellTest, public ::testing::WithParamInterface<FtpCase> {};

// Writes the valid file with one key changed.
std::string Modified(std::string ini, const FtpCase& c) {
  std::string head = std::string("[") + c.section + "]\r\n";
  std::size_t sec = ini.find(head);
  std::size_t end = ini.find("\r\n[", sec + head.size());
  // The +2 keeps the CR LF before the next header inside the body.
  end = end == std::string::npos ? ini.size() : end + 2;
  std::string body = ini.substr(sec + head.size(), end - sec - head.size());
  std::string key = std::string(c.key) + "=";
  std::size_t k = body.find(key);
  // The erase includes the key's own CR LF, so no blank line is left behind.
  if (k != std::string::npos) body.erase(k, body.find("\r\n", k) + 2 - k);
  if (c.value) body += key + c.value + "\r\n";
  return ini.substr(0, sec + head.size()) + body + ini.substr(end);
}

TEST_P(FtpCheck, SettingsDecideTheRetrievalState) {
  const FtpCase& c = GetParam();
  WriteIni(Modified(ValidFtpIni("0"), c));
  shell::frmMain& f = Start();
  // AUTO=0 keeps retrieval off whatever the check finds; only the label text tells a valid file
  // (10802) from an invalid one (10803).
  EXPECT_EQ(f.LampColor(), kGrey);
  EXPECT_FALSE(f.AutoFTPTimer.Enabled());
  EXPECT_EQ(IniValue("FTP", "AUTO"), "0");
  EXPECT_EQ(f.lblAutoConnect->text(), core::UiText(c.valid ? 10802 : 10803));
  // AUTO = 0 is rewritten only when a check failed.
  EXPECT_EQ(zvtest::ReadFileBytes(Ini()).find("AUTO=0\r\n") != std::string::npos, true);
  // Only valid cases go on to the AUTO=1 run.
  if (!c.valid) return;
  // The same settings with AUTO = 1 start the retrieval.
  form.reset();
  WriteIni(Modified(ValidFtpIni("1"), c));
  shell::frmMain& g = Start();
  EXPECT_EQ(g.LampColor(), kBlue);
  EXPECT_TRUE(g.AutoFTPTimer.Enabled());
  EXPECT_TRUE(core::AutoFtpFirstTick);
  EXPECT_EQ(IniValue("FTP", "AUTO"), "1");
  EXPECT_EQ(LogLines().size(), 1u);
}

// From these cases, CYCLE needs numbers on both sides of a colon, and values beyond 60:24 still
// pass. An IP needs four numeric parts from 0 to 255. USER is required only on a recorder with
// ON=1: FTP_1 is on and FTP_2 is off. PASS may be empty but must be present. ON and AUTO take only
// 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FtpCheck,
    ::testing::Values(FtpCase{"AllValid", "FTP", "CYCLE", "01:00", true},
                      FtpCase{"CycleShort", "FTP", "CYCLE", "00:01", true},
                      FtpCase{"CycleWithoutColon", "FTP", "CYCLE", "5", false},
                      FtpCase{"CycleNotNumbers", "FTP", "CYCLE", "a:b", false},
                      FtpCase{"CycleMissing", "FTP", "CYCLE", nullptr, false},
                      FtpCase{"CycleNone", "FTP", "CYCLE", "00:00", true},
                      FtpCase{"CycleLongest", "FTP", "CYCLE", "60:24", true},
                      FtpCase{"CycleDaysBeyondTheList", "FTP", "CYCLE", "61:00", true},
                      FtpCase{"CycleHoursBeyondTheList", "FTP", "CYCLE", "00:25", true},
                      FtpCase{"IpPart256", "FTP_3", "IP", "10.0.0.256", false},
                      FtpCase{"IpPartNegative", "FTP_3", "IP", "10.-1.0.1", false},
                      FtpCase{"IpThreeParts", "FTP_3", "IP", "10.0.1", false},
                      FtpCase{"IpNotNumeric", "FTP_3", "IP", "10.0.x.1", false},
                      FtpCase{"IpMissing", "FTP_10", "IP", nullptr, false},
                      FtpCase{"OnWithoutUser", "FTP_1", "USER", nullptr, false},
                      FtpCase{"OffWithoutUser", "FTP_2", "USER", nullptr, true},
                      FtpCase{"OnOtherText", "FTP_2", "ON", "yes", false},
                      FtpCase{"PassEmpty", "FTP_4", "PASS", "", true},
                      FtpCase{"PassMissing", "FTP_4", "PASS", nullptr, false},
                      FtpCase{"AutoNotNumber", "FTP", "AUTO", "on", false},
                      FtpCase{"AutoOtherNumber", "FTP", "AUTO", "2", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AutoOnWithBadSeventhRecorderLogsThenFallsIntoTheErrorState) {
  std::string ini = ValidFtpIni("1");
  std::size_t p = ini.find("IP=192.168.0.7");
  ini.replace(p, 14, "IP=192.168.7");
  WriteIni(ini);
  shell::frmMain& f = Start();
  std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 1u);
  // The log holds CP932 bytes, so the message is converted first and only the tail of the line is
  // compared, which skips whatever comes before the message.
  EXPECT_EQ(log[0].substr(log[0].size() - platform::ToCp932(core::UiText(10852)).size()),
            platform::ToCp932(core::UiText(10852)));
  EXPECT_FALSE(f.AutoFTPTimer.Enabled());
  EXPECT_FALSE(core::AutoFtpFirstTick);
  EXPECT_EQ(f.LampColor(), kGrey);
  EXPECT_EQ(f.lblAutoConnect->text(), core::UiText(10803));
  EXPECT_EQ(IniValue("FTP", "AUTO"), "0");
}

TEST_F(ShellTest, DateFormatAndDirectionFromTheSettingsFile) {
  // HYOUJINUM=3 checks the third of the five date-format items; DIRECTION=Ver selects the vertical
  // trend and is kept in the file.
  WriteIni("[DATETYPE]\r\nHYOUJINUM=3\r\n[TREND]\r\nDIRECTION=Ver\r\n");
  shell::frmMain& f = Start();
  EXPECT_EQ(core::DateFormat, 3);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(f.mnuViewdaysub[n]->isChecked(), n == 3) << n;
  EXPECT_FALSE(core::TrendHorizontal);
  EXPECT_TRUE(f.mnuViewTrendVer->isChecked());
  EXPECT_FALSE(f.mnuViewTrendHori->isChecked());
  EXPECT_EQ(IniValue("TREND", "DIRECTION"), "Ver");
}

TEST_F(ShellTest, UnwritableLogDoesNotStopStartUpOrExit) {
  // A folder at the log's path makes writing the log fail. The timer must still start, and closing
  // must still end the program exactly once.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(AppFile("LogMsg.txt"))));  // a folder in its place
  WriteIni(ValidFtpIni("1"));
  shell::frmMain& f = Start();
  EXPECT_TRUE(f.AutoFTPTimer.Enabled());
  EXPECT_TRUE(f.close());
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace shelltest
