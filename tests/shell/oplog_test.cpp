// The operation log keeps its last 10000 lines.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "platform/clock.h"
#include "shell/oplog.h"
#include "shell/shell_fixture.h"

namespace shelltest {
namespace {

std::string NumberedLines(int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "2010/11/22 13:45:07 line " + std::to_string(i) + "\r\n";
  return s;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(ShellTest, LogIsCreatedWithOneLine) {
  platform::SetNowForTest(platform::SecondsFromParts(2010, 11, 22, 13, 45, 7));
  EXPECT_TRUE(shell::subWriteLog("hello"));
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("LogMsg.txt")), "2010/11/22 13:45:07 hello\r\n");
}

// The date-time part: 19 characters at any hour, the date alone at midnight.
TEST_F(ShellTest, LogTimeHasTwoDigitsForEveryPart) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {platform::SecondsFromParts(2025, 3, 5, 9, 5, 0), "2025/03/05 09:05:00"},
      {platform::SecondsFromParts(2025, 3, 5, 0, 0, 1), "2025/03/05 00:00:01"},
      {platform::SecondsFromParts(2025, 12, 31, 23, 59, 59), "2025/12/31 23:59:59"},
      {platform::SecondsFromParts(2025, 3, 5, 0, 0, 0), "2025/03/05"},
  };
  for (const auto& [t, text] : cases) EXPECT_EQ(shell::LogTimeText(t), text);
}

TEST_F(ShellTest, LogLineAtMidnightCarriesTheDateAlone) {
  platform::SetNowForTest(platform::SecondsFromParts(2010, 11, 22, 0, 0, 0));
  shell::subWriteLog("x");
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("LogMsg.txt")), "2010/11/22 x\r\n");
}

TEST_F(ShellTest, LogIsCutToTheLast10000Lines) {
  struct Case {
    int before;
    int firstKept;
  };
  for (Case c : {Case{9999, 1}, Case{10000, 2}, Case{12000, 2002}}) {
    SCOPED_TRACE(c.before);
    const std::string path = AppFile("LogMsg.txt");
    ASSERT_TRUE(zvtest::WriteFileBytes(path, NumberedLines(c.before)));
    ino_t before = Inode(path);
    ASSERT_TRUE(shell::subWriteLog("new"));
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 10000u);
    EXPECT_EQ(lines.front(), "2010/11/22 13:45:07 line " + std::to_string(c.firstKept));
    EXPECT_TRUE(lines.back().ends_with(" new"));
    // A trimmed log is replaced whole (a new file renamed over it), never
    // rewritten in place.
    if (c.before >= 10000) {
      EXPECT_NE(Inode(path), before);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp~"));
  }
}

TEST_F(ShellTest, FailingLogWriteReportsFalse) {
  std::filesystem::create_directory(AppFile("LogMsg.txt"));
  EXPECT_FALSE(shell::subWriteLog("x"));
}

// A full disk, as a file-size limit a few bytes past the log's end gives:
// no half line is left, and the next line starts on a line of its own.
TEST_F(ShellTest, ALogLineIsWrittenWholeOrNotAtAll) {
  platform::SetNowForTest(platform::SecondsFromParts(2010, 11, 22, 13, 45, 7));
  const std::string path = AppFile("LogMsg.txt");
  const std::string before = NumberedLines(3);
  ASSERT_TRUE(zvtest::WriteFileBytes(path, before));
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  tight.rlim_cur = before.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  const bool written = shell::subWriteLog("a line longer than the room left");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(zvtest::ReadFileBytes(path), before);
  ASSERT_TRUE(shell::subWriteLog("next"));
  EXPECT_EQ(zvtest::ReadFileBytes(path), before + "2010/11/22 13:45:07 next\r\n");
}

}  // namespace
}  // namespace shelltest
