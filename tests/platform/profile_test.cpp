#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

// An existing file that cannot be read whole is never replaced by a file of
// one key: the write fails and changes nothing.
TEST_F(Profile, AnUnreadableFileFailsTheWriteAndStaysAsItIs) {
  const std::string before = "[FTP]\r\nPASSWORD=secret\r\n[PRINT]\r\nDLINE=3\r\n";
  // A folder at the name, and a name under a plain file.
  std::string folder = AppFile("folder.ini");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  EXPECT_FALSE(WriteProfileString("TREND", "DIRECTION", "Hori", folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::string plain = AppFile("plain.ini");
  zvtest::WriteFileBytes(plain, before);
  EXPECT_FALSE(WriteProfileString("TREND", "DIRECTION", "Hori", plain + "/x.ini"));
  EXPECT_EQ(zvtest::ReadFileBytes(plain), before);
  // No permission to read it, in a folder open to all. Root reads every file,
  // so it checks as another user.
  {
    const std::string open = AppFile("open");
    ASSERT_TRUE(std::filesystem::create_directory(open));
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const std::string locked = open + "/locked.ini";
    zvtest::WriteFileBytes(locked, before);
    ASSERT_EQ(::chmod(locked.c_str(), 0200), 0);
    const bool root = ::geteuid() == 0;
    struct stat top {};
    ASSERT_EQ(::stat(dir().c_str(), &top), 0);
    ::chmod(dir().c_str(), 0711);  // the way to it open too
    if (root) ::setfsuid(65534);
    const bool written = WriteProfileString("TREND", "DIRECTION", "Hori", locked);
    if (root) ::setfsuid(0);
    ::chmod(dir().c_str(), top.st_mode & 07777);
    EXPECT_FALSE(written);
    ASSERT_EQ(::chmod(locked.c_str(), 0600), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(locked), before);
  }
  for (auto& e : std::filesystem::recursive_directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A link left at a temporary name is not written through, and the settings
// file ends as a plain file of its own, owner-only when it was.
TEST_F(Profile, ALinkAtTheTemporaryNameIsNotWrittenThrough) {
  std::string path = AppFile("ZADIVUROD.INI");
  std::string other = AppFile("other.txt");
  zvtest::WriteFileBytes(other, "someone else's file\n");
  zvtest::WriteFileBytes(path, "[PRINT]\r\nDLINE=3\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  for (const char* suffix : {".tmp", ".tmp~"}) std::filesystem::create_symlink(other, path + suffix);
  ASSERT_TRUE(WriteProfileString("TREND", "DIRECTION", "Hori", path));
  EXPECT_EQ(zvtest::ReadFileBytes(other), "someone else's file\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
  EXPECT_EQ(zvtest::ReadFileBytes(path), "[PRINT]\r\nDLINE=3\r\n[TREND]\r\nDIRECTION=Hori\r\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}
