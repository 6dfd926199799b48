/*
 * Tests of start-up initialisation: the fixed tables, print settings read from [PRINT], the date
 * format in [DATETYPE], and the trend direction in [TREND]. Menu hooks are replaced by lambdas
 * that record their arguments in the two globals, so tests can check which menu item would be
 * checked. ResetState must undo everything subMainInit and the tests change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "support/testenv.h"

namespace {

using zvtest::ReadFileBytes;
using zvtest::WriteFileBytes;

// Arguments recorded by the hooks; cleared in SetUp so each test sees only its own calls.
std::vector<int> g_dateChecks;
std::vector<bool> g_directionChecks;

class StartupTest : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    g_dateChecks.clear();
    g_directionChecks.clear();
    core::DateTypeMenuCheckHook = [](int n) { g_dateChecks.push_back(n); };
    core::TrendDirectionMenuHook = [](bool h) { g_directionChecks.push_back(h); };
  }
  void WriteIni(const std::string& text) { ASSERT_TRUE(WriteFileBytes(core::IniPath(), text)); }
};

TEST_F(StartupTest, TablesAreFilled) {
  core::subMainInit();
  EXPECT_EQ(core::DivTable[0], 1);
  EXPECT_EQ(core::DivTable[20], 86400);
  EXPECT_EQ(core::DivTable[21], 172800);
  EXPECT_EQ(core::DivTable[31], 31536000);
  EXPECT_EQ(core::DivTable[32], 63072000);
  // Strictly increasing across the whole table, not only at the sampled indices.
  for (std::size_t i = 1; i < core::DivTable.size(); ++i) EXPECT_LT(core::DivTable[i - 1], core::DivTable[i]);
  // One caption per totalizer kind T, D, W, M, Y, R, E, none of them twice.
  for (int i = 0; i < 7; ++i) {
    // Captions come from UI texts 19200..19206, one per kind, all non-empty and all distinct.
    EXPECT_EQ(core::WinCaptions[i], core::UiText(19200 + i)) << i;
    EXPECT_FALSE(core::WinCaptions[i].isEmpty()) << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(core::WinCaptions[i], core::WinCaptions[j]) << i << " " << j;
  }
  EXPECT_EQ(core::WinCaptions[0], QStringLiteral("定周期積算値表示"));
  // Item names come from UI texts 19214..19216.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(core::TotalItemNames[i], core::UiText(19214 + i)) << i;
}

TEST_F(StartupTest, PrintSettingsAreRead) {
  WriteIni(
      "[PRINT]\r\nDLINE=3\r\nWLINE=4\r\nMLINE=5\r\nSLINE=6\r\nPALL=2\r\nDAY=60\r\nHOR=24\r\nMIN=30\r\n"
      "PAG=8\r\nCURSOR=1\r\n");
  core::subMainInit();
  EXPECT_EQ(core::PrnDataLine, 3);
  EXPECT_EQ(core::PrnWakuLine, 4);
  EXPECT_EQ(core::PrnMasuLine, 5);
  EXPECT_EQ(core::PrnScaleLine, 6);
  EXPECT_EQ(core::PrnPall, 2);
  EXPECT_EQ(core::PrnDay, 60);
  EXPECT_EQ(core::PrnHour, 24);
  EXPECT_EQ(core::PrnMin, 30);
  EXPECT_EQ(core::PrnPage, 8);
  EXPECT_EQ(core::PrnCursorMode, 1);
}

TEST_F(StartupTest, MissingOrBadPrintKeysFallBackToDefaults) {
  // No file at all, and a file with bad, fractional and out-of-range values.
  core::PrnDataLine = 9;
  core::PrnPall = 9;
  core::subMainInit();
  EXPECT_EQ(core::PrnDataLine, 1);
  EXPECT_EQ(core::PrnPall, 0);

  WriteIni("[PRINT]\r\nDLINE=abc\r\nWLINE=2.5\r\nMLINE=99999\r\nSLINE=\r\nPALL=1.5\r\nDAY=x\r\nCURSOR=1\r\n");
  core::subMainInit();
  EXPECT_EQ(core::PrnDataLine, 1);
  // A fractional value rounds half to even, so 2.5 becomes 2, and PALL=1.5 below becomes 2.
  EXPECT_EQ(core::PrnWakuLine, 2);  // halves to even
  // 99999 is out of range, so MLINE falls back to its default of 1.
  EXPECT_EQ(core::PrnMasuLine, 1);
  EXPECT_EQ(core::PrnScaleLine, 1);
  EXPECT_EQ(core::PrnPall, 2);
  EXPECT_EQ(core::PrnDay, 0);
  EXPECT_EQ(core::PrnHour, 0);
  EXPECT_EQ(core::PrnCursorMode, 1);
}

TEST_F(StartupTest, PrintKeysOutsideTheirListsFallBackToDefaults) {
  // Values the print settings dialog cannot write, as a hand edit leaves them.
  WriteIni("[PRINT]\r\nDLINE=12\r\nWLINE=-1\r\nMLINE=11\r\nSLINE=0\r\nPALL=3\r\nDAY=75\r\nHOR=25\r\n"
           "MIN=61\r\nPAG=9\r\nCURSOR=2\r\n");
  core::subMainInit();
  EXPECT_EQ(core::PrnDataLine, 1);
  EXPECT_EQ(core::PrnWakuLine, 1);
  // 11 and 0 are accepted for MLINE and SLINE, while every other key here falls back to its
  // default.
  EXPECT_EQ(core::PrnMasuLine, 11);
  EXPECT_EQ(core::PrnScaleLine, 0);
  EXPECT_EQ(core::PrnPall, 0);
  EXPECT_EQ(core::PrnDay, 0);
  EXPECT_EQ(core::PrnHour, 0);
  EXPECT_EQ(core::PrnMin, 0);
  EXPECT_EQ(core::PrnPage, 0);
  EXPECT_EQ(core::PrnCursorMode, 0);
}

TEST_F(StartupTest, DateTypeRead) {
  struct Case {
    const char* file;  // nullptr: no settings file
    std::int16_t result;
    int format;  // DateFormat afterwards (it starts at 4)
  } cases[] = {
      {nullptr, 0, 1},
      {"[DATETYPE]\r\n", 0, 1},
      {"[DATETYPE]\r\nHYOUJINUM=3\r\n", 0, 3},
      {"[DATETYPE]\r\nHYOUJINUM=5\r\n", 0, 5},
      {"[DATETYPE]\r\nHYOUJINUM=0\r\n", 0, 1},
      {"[DATETYPE]\r\nHYOUJINUM=7\r\n", 0, 1},
      {"[DATETYPE]\r\nHYOUJINUM=255\r\n", 0, 1},
      {"[DATETYPE]\r\nHYOUJINUM=abc\r\n", -1, 4},
      {"[DATETYPE]\r\nHYOUJINUM=256\r\n", -1, 4},
      {"[DATETYPE]\r\nHYOUJINUM=-1\r\n", -1, 4},
      {"[DATETYPE]\r\nHYOUJINUM=\r\n", -1, 4},
  };
  // Each case starts without a settings file and with DateFormat 4, so an unchanged 4 afterwards
  // shows the read left it alone.
  for (const Case& c : cases) {
    std::remove(core::IniPath().c_str());
    if (c.file) WriteIni(c.file);
    core::DateFormat = 4;
    // A missing key, or 3 and 5, returns 0; 0, 7 and 255 also return 0 but set the format to 1.
    // Text that is not a number from 0 to 255, or is empty, returns -1 and leaves the format at 4.
    EXPECT_EQ(core::subDateTypeRead(), c.result) << (c.file ? c.file : "no file");
    EXPECT_EQ(core::DateFormat, c.format) << (c.file ? c.file : "no file");
  }
}

TEST_F(StartupTest, OutOfRangeFormatLeavesTheFileAsItWas) {
  WriteIni("[DATETYPE]\r\nHYOUJINUM=7\r\n");
  ASSERT_EQ(core::subDateTypeRead(), 0);
  core::subDateTypeMenuCheck();
  EXPECT_EQ(g_dateChecks, std::vector<int>{1});
  // Falling back to 1 does not write the corrected value back to the file.
  EXPECT_EQ(ReadFileBytes(core::IniPath()), "[DATETYPE]\r\nHYOUJINUM=7\r\n");
}

TEST_F(StartupTest, DateTypeWriteAndMenuCheck) {
  WriteIni("[DATETYPE]\r\nHYOUJINUM=3\r\n");
  ASSERT_EQ(core::subDateTypeRead(), 0);
  core::subDateTypeMenuCheck();
  EXPECT_EQ(g_dateChecks, std::vector<int>{3});

  core::DateFormat = 5;
  EXPECT_EQ(core::subDateTypeWrite(), 0);
  EXPECT_EQ(core::GetIniString("HYOUJINUM", "DATETYPE", core::IniPath()), "5");

  g_dateChecks.clear();
  core::DateFormat = 0;  // set directly: nothing to check
  core::subDateTypeMenuCheck();
  // With DateFormat 0 the menu check calls no hook.
  EXPECT_TRUE(g_dateChecks.empty());
}

TEST_F(StartupTest, TrendDirection) {
  struct Case {
    const char* file;
    bool horizontal;
    const char* written;
  } cases[] = {
      {nullptr, true, "Hori"},
      {"[PRINT]\r\nDLINE=1\r\n", true, "Hori"},
      {"[TREND]\r\nDIRECTION=Ver\r\n", false, "Ver"},
      {"[TREND]\r\nDIRECTION=ver\r\n", true, "Hori"},
      {"[TREND]\r\nDIRECTION=Hori\r\n", true, "Hori"},
  };
  for (const Case& c : cases) {
    std::remove(core::IniPath().c_str());
    if (c.file) WriteIni(c.file);
    g_directionChecks.clear();
    // Starting from the opposite value proves the init really set the flag.
    core::TrendHorizontal = !c.horizontal;
    core::subTrendDirectionInit();
    EXPECT_EQ(core::TrendHorizontal, c.horizontal) << (c.file ? c.file : "no file");
    EXPECT_EQ(g_directionChecks, std::vector<bool>{c.horizontal});
    // The direction is always written back; only the exact text "Ver" selects vertical, so "ver"
    // gives "Hori".
    EXPECT_EQ(core::GetIniString("DIRECTION", "TREND", core::IniPath()), c.written);
  }
}

TEST_F(StartupTest, ResetStateRestoresStartupGlobals) {
  core::subMainInit();
  core::DivTable[20] = 0;
  core::PrnDataLine = 7;
  core::PrnCursorMode = 1;
  core::DateFormat = 3;
  core::DecimalSep = u',';
  core::ListSep = u';';
  core::WinCaptions[0] = QStringLiteral("x");
  // ResetState must restore the tables, print settings, date format, separators and captions, and
  // clear both hooks.
  core::ResetState();
  EXPECT_EQ(core::DivTable[20], 86400);
  EXPECT_EQ(core::PrnDataLine, 1);
  EXPECT_EQ(core::PrnCursorMode, 0);
  EXPECT_EQ(core::DateFormat, 1);
  EXPECT_EQ(core::DecimalSep, u'.');
  EXPECT_EQ(core::ListSep, u',');
  EXPECT_TRUE(core::WinCaptions[0].isEmpty());
  EXPECT_EQ(core::DateTypeMenuCheckHook, nullptr);
  EXPECT_EQ(core::TrendDirectionMenuHook, nullptr);
}

}  // namespace
