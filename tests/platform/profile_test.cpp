#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/profile.h"
#include "support/testenv.h"

using namespace platform;

class Profile : public zvtest::StateTest {};

TEST_F(Profile, ReadRules) {
  std::string path = AppFile("a.ini");
  zvtest::WriteFileBytes(path,
                         "[Print]\r\n"
                         "  dline =  3  \r\n"
                         "DLINE=9\r\n"
                         "Q=\"quoted \"\r\n"
                         "Q2='x'\r\n"
                         "HALF=\"x\r\n"
                         "EMPTY=\r\n"
                         "[other]\r\n"
                         "DLINE=7\r\n"
                         "[PRINT]\r\n"
                         "LATE=1\r\n");
  auto get = [&](const char* s, const char* k) { return GetProfileString(s, k, "ERROR", 255, path); };
  EXPECT_EQ(get("PRINT", "DLINE"), "3");    // case-insensitive, trimmed, first wins
  EXPECT_EQ(get("print", "Q"), "quoted ");  // quotes removed, inner blank kept
  EXPECT_EQ(get("PRINT", "Q2"), "x");
  EXPECT_EQ(get("PRINT", "HALF"), "\"x");   // unmatched quote stays
  EXPECT_EQ(get("PRINT", "EMPTY"), "");
  EXPECT_EQ(get("OTHER", "dline"), "7");
  EXPECT_EQ(get("PRINT", "MISSING"), "ERROR");
  EXPECT_EQ(get("NOSECTION", "DLINE"), "ERROR");
}

TEST_F(Profile, ValueIsCutToTheBuffer) {
  std::string path = AppFile("a.ini");
  ASSERT_TRUE(WriteProfileString("S", "K", std::string(300, 'x'), path));
  EXPECT_EQ(GetProfileString("S", "K", "ERROR", 255, path), std::string(254, 'x'));
  // A double-byte character at the cut is not split.
  ASSERT_TRUE(WriteProfileString("S", "J", std::string(253, 'a') + "\x91\x53", path));
  EXPECT_EQ(GetProfileString("S", "J", "ERROR", 255, path), std::string(253, 'a'));
}

TEST_F(Profile, MissingFileReadsDefaultAndIsNotCreated) {
  std::string path = AppFile("none.ini");
  EXPECT_EQ(GetProfileString("S", "K", "ERROR", 255, path), "ERROR");
  struct stat st;
  EXPECT_NE(::stat(path.c_str(), &st), 0);
}

TEST_F(Profile, WritesCreateReplaceAndAppend) {
  std::string path = AppFile("w.ini");
  ASSERT_TRUE(WriteProfileString("FTP", "AUTO", "0", path));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // may hold passwords
  EXPECT_EQ(zvtest::ReadFileBytes(path), "[FTP]\r\nAUTO=0\r\n");

  ASSERT_TRUE(WriteProfileString("TREND", "DIRECTION", "Hori", path));
  ASSERT_TRUE(WriteProfileString("ftp", "cycle", "00:01", path));  // appended in its section
  ASSERT_TRUE(WriteProfileString("FTP", "Auto", "1", path));       // replaced in place
  EXPECT_EQ(zvtest::ReadFileBytes(path),
            "[FTP]\r\nAUTO=1\r\ncycle=00:01\r\n[TREND]\r\nDIRECTION=Hori\r\n");
}

TEST_F(Profile, KeepsForeignLinesAndLineEnds) {
  std::string path = AppFile("u.ini");
  zvtest::WriteFileBytes(path, "; note\n[A]\nX=1\n\n[B]\nY=2\n");
  ASSERT_TRUE(WriteProfileString("A", "Z", "3", path));
  EXPECT_EQ(zvtest::ReadFileBytes(path), "; note\n[A]\nX=1\nZ=3\n\n[B]\nY=2\n");
}
