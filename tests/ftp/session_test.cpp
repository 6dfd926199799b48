// The FTP client against pyftpdlib, and the listing parser on its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "ftp/fixture.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/ftpsession.h"
#include "support/testenv.h"

namespace ftptest {
namespace {

using platform::FtpConnectResult;
using platform::FtpDirEntry;
using platform::FtpSession;

// One LIST line and what it must parse to; for rows with parsed false the other fields are not
// checked.
struct ListCase {
  const char* line;
  bool parsed;
  const char* name;
  std::uint32_t attributes;
  std::int64_t size;
  const char* time;  // "yyyy/mm/dd hh:mm:ss"
};

// Unix lines without a year take this year unless the date is more than a day ahead, which then
// means last year. Lines with a year get time 00:00. The attributes are 128 for a plain file, 1
// for read-only, 16 for a folder and 1024 for a link, and a link's name stops before " -> ".
TEST(ListParse, UnixAndDosLines) {
  // Now: 2026/03/05 10:00:00.
  const std::int64_t now = platform::SecondsFromParts(2026, 3, 5, 10, 0, 0);
  // DOS lines take mm-dd-yy with AM/PM (12:05AM is 00:05, 01:30PM is 13:30) or a four-digit year
  // with 24-hour time. A <DIR> entry gets size 0. Impossible dates such as Feb 30 or month 13 are
  // rejected.
  const ListCase cases[] = {
      {"-rw-r--r--   1 root     root         1234 Mar 05 09:16 S0001.FDT", true, "S0001.FDT", 128, 1234,
       "2026/03/05 09:16:00"},
      // Later in the year than today: last year's.
      {"-rw-r--r--   1 root     root           12 Dec 31 23:59 S0002.FDT", true, "S0002.FDT", 128, 12,
       "2025/12/31 23:59:00"},
      // Up to a day ahead counts as this year (the clocks may differ).
      {"-rw-r--r--   1 root     root           12 Mar 06 09:00 S0003.FDT", true, "S0003.FDT", 128, 12,
       "2026/03/06 09:00:00"},
      {"-rw-r--r--   1 root     root            7 Mar 05  2024 S0004.FDT", true, "S0004.FDT", 128, 7,
       "2024/03/05 00:00:00"},
      {"-rw-r--r--   1 owner           4294967296 Jan  2  2020 big file.FDT", true, "big file.FDT", 128,
       4294967296LL, "2020/01/02 00:00:00"},
      {"-r--r--r--   1 root     root            5 Mar 01 08:00 S0005.FDT", true, "S0005.FDT", 1, 5,
       "2026/03/01 08:00:00"},
      {"drwxr-xr-x   2 root     root         4096 Mar 01 08:00 S000000", true, "S000000", 16, 4096,
       "2026/03/01 08:00:00"},
      {"lrwxrwxrwx   1 root     root            9 Mar 01 08:00 S0006.FDT -> /etc/passwd", true, "S0006.FDT", 1024,
       9, "2026/03/01 08:00:00"},
      {"03-05-26  09:16AM                 1234 S0007.FDT", true, "S0007.FDT", 128, 1234, "2026/03/05 09:16:00"},
      {"03-05-26  12:05AM                   10 S0008.FDT", true, "S0008.FDT", 128, 10, "2026/03/05 00:05:00"},
      {"03-05-26  01:30PM       <DIR>          MEMORY", true, "MEMORY", 16, 0, "2026/03/05 13:30:00"},
      {"12-31-1999  23:59       55 S0009.FDT", true, "S0009.FDT", 128, 55, "1999/12/31 23:59:00"},
      {"total 12", false, "", 0, 0, ""},
      {"-rw-r--r-- 1 root root 12 Feb 30 10:00 S.FDT", false, "", 0, 0, ""},
      {"13-05-26  09:16AM  12 S.FDT", false, "", 0, 0, ""},
      {"garbage", false, "", 0, 0, ""},
  };
  for (const ListCase& c : cases) {
    std::optional<FtpDirEntry> e = platform::ParseListLine(c.line, now);
    ASSERT_EQ(e.has_value(), c.parsed) << c.line;
    if (!e) continue;
    EXPECT_EQ(e->name, c.name) << c.line;
    EXPECT_EQ(e->attributes, c.attributes) << c.line;
    EXPECT_EQ(e->size, c.size) << c.line;
    // Expected times are written as text and run through ParseDateTime, so the same clock
    // conversion is used on both sides.
    EXPECT_EQ(e->time, *platform::ParseDateTime(c.time)) << c.line;
  }
}

// Bytes above 0x7F and a leading ".." followed by more characters are accepted. Empty, "." and
// "..", any slash or backslash, and CR, LF, tab or DEL are refused.
TEST(RemoteNames, OnlyPlainBaseNames) {
  for (const char* ok : {"S0001.FDT", "a b.fdt", "..x", "S\x83\x41.FDT"}) EXPECT_TRUE(platform::IsPlainRemoteName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "../S0001.FDT", "/etc/passwd", "dir/S1.FDT", "..\\S1.FDT", "S1\r\nDELE x",
                          "S1\x7f", "S1\tx"})
    EXPECT_FALSE(platform::IsPlainRemoteName(bad)) << bad;
}

class SessionTest : public FtpTest {};

// One session is reused for every Connect; a wrong password and an unreachable host both report
// Connect.
TEST_F(SessionTest, ConnectReportsTheFailingStep) {
  const std::string root = MakeRecorder("r1", true);
  ASSERT_TRUE(Serve({root}));
  FtpSession s;
  EXPECT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/S000000"), FtpConnectResult::Ok);
  EXPECT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/NOPE"), FtpConnectResult::Directory);
  EXPECT_EQ(s.Connect("127.0.0.1", "rec", "wrong", "/"), FtpConnectResult::Connect);
  // Nothing listens on this address.
  EXPECT_EQ(s.Connect("127.0.0.7", "rec", "pw", "/"), FtpConnectResult::Connect);
  // Not an address: never put into a URL.
  EXPECT_EQ(s.Connect("127.0.0.1/x@evil", "rec", "pw", "/"), FtpConnectResult::Connect);
  // Leading zeros are decimal, not octal.
  EXPECT_EQ(s.Connect("127.000.000.001", "rec", "pw", "/"), FtpConnectResult::Ok);
}

// The nested totalizer folder is one name containing a backslash, so the Connect must reach it,
// list its single file and download "totals" only if the path goes to the server unchanged.
TEST_F(SessionTest, BackslashFolderIsSentAsItStands) {
  const std::string root = MakeRecorder("r1", true);
  Put(TotalDir(root, true), "T0001.FDT", "totals");
  ASSERT_TRUE(Serve({root}));
  FtpSession s;
  ASSERT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/S000000\\T000000"), FtpConnectResult::Ok);
  auto lines = s.ListLines();
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_NE(lines->front().find("T0001.FDT"), std::string::npos);
  const std::string local = dir() + "/T0001.FDT";
  ASSERT_TRUE(s.Download("T0001.FDT", local));
  EXPECT_EQ(zvtest::ReadFileBytes(local), "totals");
}

// The 300000 bytes start with CR LF LF NUL, so any text-mode handling shows as a mismatch. A
// zero-length file must still be created. A missing remote file must leave neither the target nor
// a "<name>.tmp~" file.
TEST_F(SessionTest, DownloadIsByteExactAndReplacesTheOldCopy) {
  const std::string root = MakeRecorder("r1", false);
  const std::string bytes = BinaryBytes(300000, 7);
  Put(root, "S0001.FDT", bytes);
  Put(root, "S0002.FDT", "");
  ASSERT_TRUE(Serve({root}));
  const std::string local = dir() + "/S0001.FDT";
  zvtest::WriteFileBytes(local, "old");
  FtpSession s;
  ASSERT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/"), FtpConnectResult::Ok);
  ASSERT_TRUE(s.Download("S0001.FDT", local));
  EXPECT_EQ(zvtest::ReadFileBytes(local), bytes);
  ASSERT_TRUE(s.Download("S0002.FDT", dir() + "/S0002.FDT"));
  EXPECT_EQ(platform::FileLength(dir() + "/S0002.FDT"), 0);
  EXPECT_FALSE(s.Download("S9999.FDT", dir() + "/S9999.FDT"));
  EXPECT_FALSE(std::filesystem::exists(dir() + "/S9999.FDT"));
  EXPECT_FALSE(std::filesystem::exists(dir() + "/S9999.FDT.tmp~"));
}

// The server cuts the transfer after 70000 bytes. The existing copy must keep its old content and
// no ".tmp~" file may remain.
TEST_F(SessionTest, DroppedTransferKeepsTheOldFile) {
  const std::string root = MakeRecorder("r1", false);
  Put(root, "S0001.FDT", BinaryBytes(200000, 3));
  ASSERT_TRUE(Serve({root}, {"--drop", "S0001.FDT", "--drop-after", "70000"}));
  const std::string local = dir() + "/S0001.FDT";
  zvtest::WriteFileBytes(local, "the good old copy");
  FtpSession s;
  ASSERT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/"), FtpConnectResult::Ok);
  EXPECT_FALSE(s.Download("S0001.FDT", local));
  EXPECT_EQ(zvtest::ReadFileBytes(local), "the good old copy");
  EXPECT_FALSE(std::filesystem::exists(local + ".tmp~"));
  // And a file that was not there is not there afterwards either.
  EXPECT_FALSE(s.Download("S0001.FDT", dir() + "/new.FDT"));
  EXPECT_FALSE(std::filesystem::exists(dir() + "/new.FDT"));
}

// The server stops sending after 65536 bytes while holding the connection, so only the session's
// own time limit can end the download. No partial file may be left.
TEST_F(SessionTest, StalledTransferEndsAfterTheStallTime) {
  const std::string root = MakeRecorder("r1", false);
  Put(root, "S0001.FDT", BinaryBytes(400000, 5));
  // After the first block the server sends nothing and keeps the connection.
  // (A throttle of one byte a second trickles at the stall limit itself, so
  // the transfer could go on for days.)
  ASSERT_TRUE(Serve({root}, {"--stall-after", "65536"}));
  // Only the second value changes from SetUp's (5, 5); TearDown resets both.
  platform::FtpSession::SetTimeoutsForTest(5, 2);
  const std::string local = dir() + "/S0001.FDT";
  FtpSession s;
  ASSERT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/"), FtpConnectResult::Ok);
  EXPECT_FALSE(s.Download("S0001.FDT", local));
  EXPECT_FALSE(std::filesystem::exists(local));
}

// A copy of S0001.FDT sits both above and inside the connected folder. Each refused name must
// change neither. The local target "in/../S0001.FDT" would land at dir()/S0001.FDT, so that file
// must not appear.
TEST_F(SessionTest, UnsafeNamesAreRefusedBeforeAnythingIsSent) {
  const std::string root = MakeRecorder("r1", true);
  Put(root, "S0001.FDT", "outside the record folder");
  Put(RecordDir(root, true), "S0001.FDT", "inside");
  ASSERT_TRUE(Serve({root}));
  FtpSession s;
  ASSERT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/S000000"), FtpConnectResult::Ok);
  std::filesystem::create_directories(dir() + "/in");
  EXPECT_FALSE(s.Download("../S0001.FDT", dir() + "/in/../S0001.FDT"));
  EXPECT_FALSE(std::filesystem::exists(dir() + "/S0001.FDT"));
  EXPECT_FALSE(s.Delete("../S0001.FDT"));
  EXPECT_FALSE(s.Delete("S0001.FDT\r\nDELE S0001.FDT"));
  EXPECT_TRUE(std::filesystem::exists(root + "/S0001.FDT"));
  EXPECT_TRUE(std::filesystem::exists(RecordDir(root, true) + "/S0001.FDT"));
}

TEST_F(SessionTest, DeleteRemovesOnlyTheNamedFile) {
  const std::string root = MakeRecorder("r1", true);
  Put(root, "S0001.FDT", "root copy");
  Put(RecordDir(root, true), "S0001.FDT", "x");
  Put(RecordDir(root, true), "S0002.FDT", "y");
  ASSERT_TRUE(Serve({root}));
  FtpSession s;
  ASSERT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/S000000"), FtpConnectResult::Ok);
  EXPECT_TRUE(s.Delete("S0001.FDT"));
  // The second delete of the same name fails because the file is gone.
  EXPECT_FALSE(s.Delete("S0001.FDT"));
  // A new connection after the session was closed still works in its folder.
  s.Close();
  ASSERT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/S000000"), FtpConnectResult::Ok);
  EXPECT_TRUE(s.Delete("S0002.FDT"));
  EXPECT_FALSE(std::filesystem::exists(RecordDir(root, true) + "/S0001.FDT"));
  EXPECT_FALSE(std::filesystem::exists(RecordDir(root, true) + "/S0002.FDT"));
  EXPECT_TRUE(std::filesystem::exists(root + "/S0001.FDT"));
}

// The server refuses LIST, so ListLines gives nothing. NameList must still find the file, and
// FileInfo must give its size 5 and a positive time. An absent name gives no info.
TEST_F(SessionTest, NamesSizesAndTimesWithoutList) {
  const std::string root = MakeRecorder("r1", false);
  Put(root, "S0001.FDT", "12345");
  const auto t = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(root + "/S0001.FDT", t);
  ASSERT_TRUE(Serve({root}, {"--no-list"}));
  FtpSession s;
  ASSERT_EQ(s.Connect("127.0.0.1", "rec", "pw", "/"), FtpConnectResult::Ok);
  EXPECT_FALSE(s.ListLines());
  auto names = s.NameList();
  ASSERT_TRUE(names);
  EXPECT_NE(std::find(names->begin(), names->end(), "S0001.FDT"), names->end());
  auto info = s.FileInfo("S0001.FDT");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->size, 5);
  EXPECT_GT(info->time, 0);
  EXPECT_FALSE(s.FileInfo("S9999.FDT"));
}

}  // namespace
}  // namespace ftptest
