// The client's operations as the browser and the retrieval use them.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/uitext.h"
#include "ftp/fixture.h"
#include "ftp/modftp.h"
#include "platform/clock.h"

namespace ftptest {
namespace {

using ftp::ListResult;
using ftp::ModFtp;

class ModFtpTest : public FtpTest {};

// Expected: 2 for a root with an S000000 folder, and 1 where only MEMORY is a folder (a file named
// S000000 does not count). It is -1 when no site answers or the login fails. After each check the
// connection must be closed.
TEST_F(ModFtpTest, RecorderFolderLayout) {
  const std::string nested = MakeRecorder("nested", true);
  const std::string memoryOnly = MakeRecorder("memory", false);
  std::filesystem::create_directories(memoryOnly + "/MEMORY");
  const std::string flat = MakeRecorder("flat", false);
  // A file named like the folder is no folder.
  Put(flat, "S000000", "x");
  std::filesystem::create_directories(flat + "/MEMORY");
  ASSERT_TRUE(Serve({nested, memoryOnly, flat}));
  const std::pair<const char*, int> cases[] = {
      {"127.0.0.1", 2}, {"127.0.0.2", 1}, {"127.0.0.3", 1}, {"127.0.0.4", -1}};
  for (const auto& [host, want] : cases) {
    ModFtp m;
    m.gFtpDir = "/";
    EXPECT_EQ(m.FuncCheckRecorderDirs(host, "rec", "pw"), want) << host;
    EXPECT_FALSE(m.gFtpConnHandle.IsConnected()) << host;
  }
  ModFtp m;
  m.gFtpDir = "/";
  EXPECT_EQ(m.FuncCheckRecorderDirs("127.0.0.1", "rec", "bad password"), -1);
}

// With --no-list the layout must still come out as 2, found without a LIST reply.
TEST_F(ModFtpTest, RecorderFolderLayoutByNamesWhenListFails) {
  const std::string nested = MakeRecorder("nested", true);
  ASSERT_TRUE(Serve({nested}, {"--no-list"}));
  ModFtp m;
  m.gFtpDir = "/";
  EXPECT_EQ(m.FuncCheckRecorderDirs("127.0.0.1", "rec", "pw"), 2);
}

// One ModFtp is reconnected to each host in turn, so each listing must replace the previous one. A
// root holding only folders is Listed with no files. A root with no entries at all is Empty.
TEST_F(ModFtpTest, ListingOutcomes) {
  const std::string onlyFolder = MakeRecorder("onlyfolder", false);
  std::filesystem::create_directories(onlyFolder + "/T000000");
  const std::string empty = MakeRecorder("empty", false);
  // Removes the "\T000000" folder that MakeRecorder made, leaving this root with no entries.
  std::filesystem::remove(TotalDir(empty, false));
  const std::string files = MakeRecorder("files", false);
  Put(files, "S0001.FDT", "12345");
  Put(files, "A0001.FDT", "1");
  Put(files, "note.txt", "no record file");
  ASSERT_TRUE(Serve({onlyFolder, empty, files}));

  ModFtp m;
  ASSERT_TRUE(m.FuncFtpConnectQuiet("127.0.0.1", "rec", "pw", "/"));
  EXPECT_EQ(m.FuncFtpList(), ListResult::Listed);
  EXPECT_EQ(m.gFtpFileCount, 0);

  ASSERT_TRUE(m.FuncFtpConnectQuiet("127.0.0.2", "rec", "pw", "/"));
  EXPECT_EQ(m.FuncFtpList(), ListResult::Empty);
  EXPECT_EQ(m.gFtpFileCount, 0);

  ASSERT_TRUE(m.FuncFtpConnectQuiet("127.0.0.3", "rec", "pw", "/"));
  EXPECT_EQ(m.FuncFtpList(), ListResult::Listed);
  ASSERT_EQ(m.gFtpFileCount, 3);
  // Names come back sorted: "A0001.FDT" before "S0001.FDT" before "note.txt", since uppercase
  // sorts before lowercase. A file that is not a record file is still listed on this path.
  EXPECT_EQ(m.gFtpFiles[0].FileName, "A0001.FDT");
  EXPECT_EQ(m.gFtpFiles[2].FileName, "note.txt");
  EXPECT_EQ(m.gFtpFiles[1].FileSize, 5);

  // The connection dies: both ways fail, and no old list is left behind.
  server.Stop();
  EXPECT_EQ(m.FuncFtpList(), ListResult::Failed);
  EXPECT_EQ(m.gFtpFileCount, 0);
  EXPECT_TRUE(m.gFtpFiles.empty());
}

// Without LIST, only names ending in .FDT in any case are kept. A folder named "DIR.FDT" and
// "note.txt" are dropped, and each file's size and time must come from the server.
TEST_F(ModFtpTest, ListingByNamesTakesTheRecordFilesWithSizeAndTime) {
  const std::string root = MakeRecorder("r", false);
  Put(root, "S0001.FDT", "12345");
  Put(root, "s0002.fdt", "123");
  Put(root, "note.txt", "x");
  std::filesystem::create_directories(root + "/DIR.FDT");
  ASSERT_TRUE(Serve({root}, {"--no-list"}));
  ModFtp m;
  ASSERT_TRUE(m.FuncFtpConnectQuiet("127.0.0.1", "rec", "pw", "/"));
  EXPECT_EQ(m.FuncFtpList(), ListResult::Listed);
  ASSERT_EQ(m.gFtpFileCount, 2);
  EXPECT_EQ(m.gFtpFiles[0].FileName, "S0001.FDT");
  EXPECT_EQ(m.gFtpFiles[0].FileSize, 5);
  EXPECT_EQ(m.gFtpFiles[1].FileName, "s0002.fdt");
  EXPECT_EQ(m.gFtpFiles[1].FileSize, 3);
  const std::int64_t now = platform::NowSeconds();
  // The files were just written, so their time must lie within a day of now.
  EXPECT_LT(std::llabs(m.gFtpFiles[0].FileDate - now), 3600 * 24);
}

// Now is 2026/03/05 10:00. Only S1, dated exactly one year earlier, moves to 2026/03/05; one day
// either side (S2, S3) and two years back (S5) stay as given. The entries with attributes 16 and 1
// are left out, and the rest keep their input order.
TEST(ListYearRule, OneYearBackIsToday) {
  platform::SetNowForTest(platform::SecondsFromParts(2026, 3, 5, 10, 0, 0));
  auto entry = [](const char* name, std::uint32_t attr, int y, int mo, int d) {
    platform::FtpDirEntry e;
    e.name = name;
    e.attributes = attr;
    e.size = 10;
    e.time = platform::SecondsFromParts(y, mo, d, 8, 30, 15);
    return e;
  };
  ModFtp m;
  m.subFtpListFromFind({entry("S1.FDT", 128, 2025, 3, 5), entry("S2.FDT", 128, 2025, 3, 4),
                        entry("S3.FDT", 128, 2025, 3, 6), entry("T000000", 16, 2025, 3, 5),
                        entry("S4.FDT", 1, 2026, 3, 5), entry("S5.FDT", 128, 2024, 3, 5)});
  // The fake clock is cleared before any ASSERT, so a failed assertion cannot leave it set for
  // later tests.
  platform::SetNowForTest(std::nullopt);
  ASSERT_EQ(m.gFtpFileCount, 4);
  EXPECT_EQ(m.gFtpFiles[0].FileDate, platform::SecondsFromParts(2026, 3, 5, 8, 30, 15));
  EXPECT_EQ(m.gFtpFiles[1].FileDate, platform::SecondsFromParts(2025, 3, 4, 8, 30, 15));
  EXPECT_EQ(m.gFtpFiles[2].FileDate, platform::SecondsFromParts(2025, 3, 6, 8, 30, 15));
  EXPECT_EQ(m.gFtpFiles[3].FileDate, platform::SecondsFromParts(2024, 3, 5, 8, 30, 15));
}

// 1024 bytes still show as bytes, and 1025 is the first KB value. 1536 (1.5 KB) and 2560 (2.5 KB)
// both give 2, so halves go to the even neighbour. 999.5 KB rounds up into MB. 1000 TB gives an
// empty text.
TEST(FtpTexts, SizeText) {
  const QString B = core::UiText(30113), KB = core::UiText(30110), MB = core::UiText(30111), GB = core::UiText(30112);
  const std::pair<double, QString> cases[] = {
      {0, "0" + B},          {1024, "1024" + B},         {1025, "1" + KB},
      {1536, "2" + KB},      {2560, "2" + KB},           {2561, "3" + KB},
      {999.49 * 1024, "999" + KB}, {999.5 * 1024, "1" + MB}, {2147483647.0, "2" + GB},
      {1024.0 * 1024 * 1024 * 1024 * 1000, ""},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(ftp::GetSizeText(size), text) << size;
}

// Only a name starting with uppercase "S" has a companion, made by turning that first letter into
// "A" and keeping the rest, extension case included.
TEST(FtpTexts, CompanionOnlyOfAnSName) {
  const std::pair<const char*, const char*> cases[] = {
      {"S0123456.FDT", "A0123456.FDT"}, {"S0001.fdt", "A0001.fdt"}, {"s0001.fdt", ""},
      {"T0001.FDT", ""}, {"XS0001.FDT", ""}, {"", ""}};
  for (const auto& [name, companion] : cases) EXPECT_EQ(ftp::GetCompanionName(name), companion) << name;
  QString list;
  ftp::GetAppendLine(list, "S1.FDT");
  // GetAppendLine adds the name plus CR LF to the list and returns the whole list.
  EXPECT_EQ(ftp::GetAppendLine(list, "S2.FDT"), QStringLiteral("S1.FDT\r\nS2.FDT\r\n"));
}

}  // namespace
}  // namespace ftptest
