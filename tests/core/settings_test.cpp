/*
 * Tests of the settings file: reading returns "ERROR" for a missing file, section or key, and the
 * key and section names match in any letter case. Writing keeps the file owner-only, replaces
 * values in place, refuses text that would add lines, and creates nothing on failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/settings.h"
#include "support/testenv.h"

namespace {

using zvtest::ReadFileBytes;
using zvtest::WriteFileBytes;

class SettingsTest : public zvtest::StateTest {};

// Returns only the permission bits, so 0600 can be compared directly.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

TEST_F(SettingsTest, PathIsInTheProgramFolder) {
  EXPECT_EQ(core::IniPath(), AppFile("ZADIVUROD.INI"));
}

TEST_F(SettingsTest, MissingFileReadsErrorAndCreatesNothing) {
  const std::string path = core::IniPath();
  EXPECT_EQ(core::GetIniString("AUTO", "FTP", path), "ERROR");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsTest, MissingSectionOrKeyReadsErrorEmptyValueReadsEmpty) {
  const std::string path = core::IniPath();
  ASSERT_TRUE(WriteFileBytes(path, "[FTP]\r\nAUTO=\r\nCYCLE = 03:12 \r\n"));
  EXPECT_EQ(core::GetIniString("AUTO", "FTP", path), "");
  // Key and section names match in any case, and spaces around "=" and after the value are
  // trimmed.
  EXPECT_EQ(core::GetIniString("cycle", "ftp", path), "03:12");
  EXPECT_EQ(core::GetIniString("IP", "FTP", path), "ERROR");
  EXPECT_EQ(core::GetIniString("IP", "FTP_1", path), "ERROR");
}

TEST_F(SettingsTest, LongValueReadsBackCutTo254) {
  const std::string path = core::IniPath();
  const std::string value(300, 'x');
  ASSERT_TRUE(core::FuncIniWrite(value, "USER", "FTP", path));
  // Of a 300-character value, only the first 254 characters are read back.
  EXPECT_EQ(core::GetIniString("USER", "FTP", path), value.substr(0, 254));
}

TEST_F(SettingsTest, WriteCreatesOwnerOnlyFileAndReplacesInPlace) {
  const std::string path = core::IniPath();
  ASSERT_TRUE(core::FuncIniWrite("secret", "PASS", "FTP_1", path));
  EXPECT_EQ(ReadFileBytes(path), "[FTP_1]\r\nPASS=secret\r\n");
  EXPECT_EQ(ModeOf(path), 0600u);

  ASSERT_TRUE(core::FuncIniWrite("1", "ON", "FTP_1", path));
  ASSERT_TRUE(core::FuncIniWrite("0", "AUTO", "FTP", path));
  ASSERT_TRUE(core::FuncIniWrite("other", "PASS", "FTP_1", path));
  // Replacing PASS keeps it in its original place, first under [FTP_1]; new keys are appended to
  // their section, and a new section is added at the end.
  EXPECT_EQ(ReadFileBytes(path), "[FTP_1]\r\nPASS=other\r\nON=1\r\n[FTP]\r\nAUTO=0\r\n");
  EXPECT_EQ(ModeOf(path), 0600u);
}

TEST_F(SettingsTest, ReadableFileIsMadeOwnerOnlyOnWrite) {
  const std::string path = core::IniPath();
  ASSERT_TRUE(WriteFileBytes(path, "[FTP_2]\r\nPASS=pw\r\n"));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(core::FuncIniWrite("0", "ON", "FTP_2", path));
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(core::GetIniString("PASS", "FTP_2", path), "pw");
}

TEST_F(SettingsTest, TextsThatWouldAddLinesAreRefused) {
  const std::string path = core::IniPath();
  ASSERT_TRUE(core::FuncIniWrite("0", "AUTO", "FTP", path));
  const std::string before = ReadFileBytes(path);
  // Each of these would inject a line break, a NUL byte, a bracket line or an empty key; the file
  // must stay byte-identical.
  EXPECT_FALSE(core::FuncIniWrite("user\r\nAUTO=1", "USER", "FTP", path));
  EXPECT_FALSE(core::FuncIniWrite("user\n[FTP]", "USER", "FTP", path));
  EXPECT_FALSE(core::FuncIniWrite(std::string("a\0b", 3), "USER", "FTP", path));
  EXPECT_FALSE(core::FuncIniWrite("1", "AUTO=1\r\nX", "FTP", path));
  EXPECT_FALSE(core::FuncIniWrite("1", "AUTO", "FTP]\r\n[X", path));
  EXPECT_FALSE(core::FuncIniWrite("1", "", "FTP", path));
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(core::GetIniString("AUTO", "FTP", path), "0");
}

TEST_F(SettingsTest, FailedWriteReturnsFalseAndCreatesNothing) {
  const std::string path = AppFile("no-such-folder/ZADIVUROD.INI");
  EXPECT_FALSE(core::FuncIniWrite("1", "AUTO", "FTP", path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
