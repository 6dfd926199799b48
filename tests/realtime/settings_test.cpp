// The real-time settings dialog: reading section REALTIME, the field checks,
// and Show, which writes back what it shows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <filesystem>
#include <map>

#include "core/settings.h"
#include "core/uitext.h"
#include "platform/msgbox.h"
#include "realtime/frmrealset.h"
#include "realtime/state.h"
#include "support/testenv.h"

namespace {
using namespace realtime;

// Each test starts from reset real-time state. Message boxes are captured instead of shown, and
// openings of the trend window are counted, so dialog code runs without blocking and the tests can
// check what it reported.
class RealSetTest : public zvtest::StateTest {
 protected:
  void SetUp() override {
    // The base SetUp runs before ResetRealState, so the globals are reset inside the test's own
    // environment.
    zvtest::StateTest::SetUp();
    ResetRealState();
    // Each message text is recorded and answered with OK, so a constructor or Show that warns goes
    // on as if the user had confirmed.
    platform::SetMsgBoxHandler([this](const QString& t, int, const QString&) {
      shown << t;
      return platform::vbOK;
    });
    // Show's request for the trend window only increments trendShown here; no window is created.
    ShowRealTrendHook = [this] { ++trendShown; };
  }
  void TearDown() override {
    // Both lambdas capture this, so they are cleared before the fixture goes away and cannot be
    // called by a later test.
    platform::SetMsgBoxHandler(nullptr);
    ShowRealTrendHook = nullptr;
    zvtest::StateTest::TearDown();
  }
  // Writes only the given keys into section REALTIME; keys already in the file and not in the map
  // stay as they are.
  void Write(const std::map<std::string, std::string>& keys) {
    for (const auto& [k, v] : keys) core::FuncIniWrite(v, k, "REALTIME", core::IniPath());
  }
  // A complete valid set. Tests change one key of it: CYCLE 3 shows as 5s, and COM 2 shows as COM2
  // at list index 1.
  std::map<std::string, std::string> Complete() {
    return {{"COMMUNICATION", "0"}, {"CYCLE", "3"}, {"STATION", "12"}, {"COM", "2"},
            {"BOUDRATE", "1"},      {"PARITY", "2"}, {"IP", "10.1.2.3"}};
  }
  std::string Key(const char* k) { return core::GetIniString(k, "REALTIME", core::IniPath()); }
  // The range message for 0 to 255: UI text 20115 with @FORMIN@ replaced by 0 and @FORMAX@ by 255.
  QString Range255() {
    return core::ReplacePlaceholder(core::ReplacePlaceholder(core::UiText(20115), QStringLiteral("@FORMIN@"), QStringLiteral("0")),
                                    QStringLiteral("@FORMAX@"), QStringLiteral("255"));
  }
  QStringList shown;
  int trendShown = 0;
};

// The fallback the dialog shows after a rejected file. The IP boxes are enabled and the COM list
// disabled, as Ethernet requires.
void ExpectDefaults(const frmRealSet& d) {
  EXPECT_EQ(d.cmbCommunication->currentText(), QStringLiteral("Ethernet"));
  EXPECT_EQ(d.cmbCycle->currentText(), QStringLiteral("1s"));
  EXPECT_EQ(d.txtSno->text(), QStringLiteral("1"));
  EXPECT_EQ(d.cmbCom->currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(d.cmbRate->currentText(), QStringLiteral("9600bps"));
  EXPECT_EQ(d.cmbParity->currentText(), QStringLiteral("無し"));
  EXPECT_EQ(RealIPAddress, QString::fromLatin1(kRealDefaultIp));
  EXPECT_EQ(RealCycleSec, 1);
  EXPECT_TRUE(d.IP[0]->isEnabled());
  EXPECT_FALSE(d.cmbCom->isEnabled());
}

TEST_F(RealSetTest, LoadsSettingsIntoControls) {
  Write(Complete());
  frmRealSet d;
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(d.windowTitle(), core::UiText(19720));
  // The cycle list has eight items, and the table's entry 8 holds 60 seconds.
  EXPECT_EQ(d.cmbCycle->count(), 8);
  EXPECT_EQ(d.cmbCycle->currentText(), QStringLiteral("5s"));
  EXPECT_EQ(RealCycleSec, 5);
  EXPECT_EQ(RealCycleTable[8], 60);
  EXPECT_EQ(d.txtSno->text(), QStringLiteral("12"));
  EXPECT_EQ(d.cmbCom->currentText(), QStringLiteral("COM2"));
  EXPECT_EQ(d.cmbRate->currentIndex(), 1);
  EXPECT_EQ(d.cmbParity->currentText(), QStringLiteral("偶数"));
  EXPECT_EQ(d.IP[3]->text(), QStringLiteral("3"));
  EXPECT_TRUE(d.IP[0]->isEnabled());
  // Choosing the second communication entry and running the click handler turns the controls over
  // to the serial settings.
  d.cmbCommunication->setCurrentIndex(1);
  d.cmbCommunication_Click();
  EXPECT_FALSE(d.IP[0]->isEnabled());
  EXPECT_TRUE(d.cmbParity->isEnabled());
  EXPECT_EQ(RealCommType, 0);  // only Show takes it over
}

// Settings that cannot be shown: one message 11107 and all seven defaults.
TEST_F(RealSetTest, UnusableSettingsGiveOneMessageAndDefaults) {
  // An empty value means the key is removed from the file, not written as empty.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"IP", ""},       {"CYCLE", "8"},      {"CYCLE", "-1"},   {"COM", "6"},           {"COM", "-1"},
      {"BOUDRATE", "2"}, {"PARITY", "3"},    {"COMMUNICATION", "-2"}, {"STATION", "x"}, {"IP", "1.2.3"},
  };
  for (const auto& [key, value] : bad) {
    // The file is deleted before each case, so no key from an earlier case survives.
    std::filesystem::remove(core::IniPath());
    auto keys = Complete();
    if (value.empty()) keys.erase(key);
    else keys[key] = value;
    Write(keys);
    shown.clear();
    frmRealSet d;
    ASSERT_EQ(shown.size(), 1) << key << "=" << value;
    EXPECT_EQ(shown[0], core::UiText(11107));
    ExpectDefaults(d);
  }
  // No file at all is handled like a bad file: one message and the defaults.
  std::filesystem::remove(core::IniPath());
  shown.clear();
  frmRealSet none;
  EXPECT_EQ(shown.size(), 1);
  ExpectDefaults(none);
}

TEST_F(RealSetTest, ListIndexMinusOneShowsNoItemAndFifthOctetIsIgnored) {
  auto keys = Complete();
  // COM is stored one above the list index, so 0 selects no item. COMMUNICATION -1 does the same.
  keys["COM"] = "0";
  keys["COMMUNICATION"] = "-1";
  // Only the first four octets are read, and no message is given.
  keys["IP"] = "10.1.2.3.4";
  Write(keys);
  frmRealSet d;
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(d.cmbCom->currentIndex(), -1);
  EXPECT_EQ(d.cmbCommunication->currentIndex(), -1);
  EXPECT_TRUE(d.IP[0]->isEnabled());  // the Ethernet rule
  EXPECT_EQ(d.IP[3]->text(), QStringLiteral("3"));
}

TEST_F(RealSetTest, NumberBoxesAcceptOnlyZeroTo255) {
  Write(Complete());
  frmRealSet d;
  struct Case {
    const char* typed;
    const char* after;
    bool message;
  } cases[] = {{"007", "7", false}, {"0", "0", false},    {"255", "255", false}, {"256", "256", true},
               {"1a", "1a", true},  {"-1", "-1", true},   {" 5", " 5", true},     {"", "", false}};
  for (const Case& c : cases) {
    // The station box and an IP octet box follow the same rule.
    for (QLineEdit* box : {d.txtSno, d.IP[2]}) {
      shown.clear();
      box->setText(QString::fromUtf8(c.typed));
      if (box == d.txtSno) d.txtSno_LostFocus();
      else d.IP_LostFocus(2);
      EXPECT_EQ(box->text(), QString::fromUtf8(c.after)) << c.typed;
      EXPECT_EQ(shown.size(), c.message ? 1 : 0) << c.typed;
      if (c.message) {
        EXPECT_EQ(shown[0], Range255());
        // After a message the whole text is selected, ready to be retyped.
        EXPECT_EQ(box->selectedText(), box->text());
      }
    }
  }
}

TEST_F(RealSetTest, ShowWritesSixKeysAndOpensTrend) {
  Write(Complete());
  frmRealSet d;
  d.cmbCommunication->setCurrentIndex(1);
  // COM list index 2 is written back as "3", one above the index.
  d.cmbCom->setCurrentIndex(2);
  d.cmbRate->setCurrentIndex(1);
  d.cmbParity->setCurrentIndex(2);
  d.cmbCycle->setCurrentIndex(7);
  d.txtSno->setText(QStringLiteral("0"));
  d.cmdShow_Click();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(trendShown, 1);
  EXPECT_EQ(Key("COMMUNICATION"), "1");
  EXPECT_EQ(Key("COM"), "3");
  EXPECT_EQ(Key("BOUDRATE"), "1");
  EXPECT_EQ(Key("PARITY"), "2");
  EXPECT_EQ(Key("STATION"), "0");
  EXPECT_EQ(Key("IP"), "10.1.2.3");
  EXPECT_EQ(Key("CYCLE"), "3");  // the acquisition writes it
  EXPECT_EQ(RealCycleIdx, 7);
  EXPECT_EQ(RealCycleSec, 5);    // not until a run sets up
  EXPECT_EQ(RealCommType, 1);
  EXPECT_EQ(RealComPort, 3);
}

// Show takes what the dialog shows: a station beyond 255 and lists with no
// item chosen, read from the file, go back unchanged and without a message.
TEST_F(RealSetTest, ShowWritesBackWhatTheFileGaveUnchanged) {
  // Values the loader accepts without checking their range: station 300, lists with no item
  // chosen, and an octet with a leading zero, which goes back as the same text.
  auto keys = Complete();
  keys["STATION"] = "300";
  keys["COM"] = "0";
  keys["BOUDRATE"] = "-1";
  keys["PARITY"] = "-1";
  keys["COMMUNICATION"] = "-1";
  keys["IP"] = "10.01.2.3";
  Write(keys);
  frmRealSet d;
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(d.txtSno->text(), QStringLiteral("300"));
  d.cmdShow_Click();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(trendShown, 1);
  for (const char* k : {"STATION", "COM", "BOUDRATE", "PARITY", "COMMUNICATION", "IP"})
    EXPECT_EQ(Key(k), keys[k]) << k;
  EXPECT_EQ(RealStation, 300);
  EXPECT_EQ(RealComPort, 0);
  EXPECT_EQ(RealCommType, -1);
}

// A box left empty has no number to take: Show asks for one and writes
// nothing.
TEST_F(RealSetTest, ShowAsksForAnEmptyBox) {
  Write(Complete());
  // The file's bytes are taken first, so the check can prove Show wrote nothing.
  const std::string before = zvtest::ReadFileBytes(core::IniPath());
  frmRealSet d;
  for (QLineEdit* box : {d.txtSno, d.IP[1]}) {
    const QString kept = box->text();
    box->setText(QString());
    shown.clear();
    d.cmdShow_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], Range255());
    EXPECT_EQ(trendShown, 0);
    EXPECT_EQ(zvtest::ReadFileBytes(core::IniPath()), before);
    // The box is restored so that each pass tests one empty box. The final Show, with both boxes
    // filled, succeeds.
    box->setText(kept);
  }
  shown.clear();
  d.cmdShow_Click();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(trendShown, 1);
}

}  // namespace
