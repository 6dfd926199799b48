#include <gtest/gtest.h>

#include <filesystem>

#include "link/regmap.h"
#include "link/settingsread.h"
#include "link/mailbox.h"
#include "platform/appdir.h"
#include "platform/msgbox.h"
#include "support/testenv.h"

using namespace reclink;

namespace {

class RegMap : public zvtest::StateTest {};

TEST_F(RegMap, GroupsAndEntriesAreFoundByExactName) {
  ASSERT_TRUE(FuncInitSetParse(
      "; comment\r\n"
      "KIND,NAME,ADDRESS,BLOCK,COUNT\r\n"
      "1,V,30001,50,1\r\n"
      "0,GTIM,0,1,\"Time\",4\r"          // a CR alone ends a line too
      "0,DIB,2,0,0,0,0\r\n"
      "0,\"PV  \",11,1,Values,60\r\n"
      "0,BOTH,20,1,item,2\r\n"
      "0,BOTH,21,0,0,0,0\r\n"
      "\r\n"
      " ;1,X,1,1,1\r\n"                 // a blank before the semicolon: no comment, and ignored
      "1,V,39999,9,9\r\n"               // a second V: never found
      "1,Q,40001,8,1\r\n"
      "0,INDX,0,1,Index,4\r\n"
      "0,FILE,2,1,File name,8\r\n"
      "0,CNTL,6,0,0,0,0\r\n"
      "0,ODD ,3,7,0,0,0\r\n"));         // an entry kind other than 0 and 1: ignored
  EXPECT_TRUE(RegMapComplete);
  EXPECT_EQ(RegGroupMax, 2);

  EXPECT_EQ(GetRegAddress("V  ", "    "), 30001);
  EXPECT_EQ(CurRegBlockRegs, 50);
  EXPECT_EQ(CurRegBlocks, 1);
  EXPECT_EQ(CurRegBlockBytes, 4 + 2 + 60 + 2 + 2);
  EXPECT_EQ(GetRegAddress("V  ", "GTIM"), 0);
  EXPECT_EQ(GetRegAddress("V  ", "DIB "), 2);  // filled with a blank to four
  EXPECT_EQ(GetRegAddress("V  ", "PV  "), 11);
  EXPECT_EQ(GetRegAddress("V  ", "BOTH"), 21);  // the word entry wins over the item
  // Missing entries read 0 like an entry at offset 0; the check tells them apart.
  EXPECT_EQ(GetRegAddress("V  ", "NONE"), 0);
  EXPECT_FALSE(RegEntryExists("V  ", "NONE"));
  EXPECT_TRUE(RegEntryExists("V  ", "GTIM"));
  EXPECT_EQ(GetRegAddress("v  ", "    "), 0);  // case counts
  EXPECT_EQ(GetRegAddress("X  ", "    "), 0);
  EXPECT_EQ(CurRegBlockRegs, 50);  // a missing group leaves the current values
  EXPECT_EQ(GetRegAddress("Q  ", "CNTL"), 6);
  EXPECT_EQ(GetRegAddress("Q  ", "ODD "), 0);
  EXPECT_FALSE(RegEntryExists("Q  ", "ODD "));
  EXPECT_EQ(RegGroupTable[0].Items[0].Text, std::string("Time") + std::string(60, ' '));
}

TEST_F(RegMap, FailedLoadsAreRemembered) {
  struct Case {
    const char* what;
    const char* text;
    std::size_t groupsBuilt;  // table entries left
  } cases[] = {
      {"ten fields", "1,A,40001,1,1\r\n9,1,2,3,4,5,6,7,8,9\r\n", 0},
      {"entry before any group", "0,GTIM,0,1,T,4\r\n1,V,30001,50,1\r\n", 0},
      {"no group line", "; only\r\nTITLE\r\n", 0},
      {"number not whole", "1,A,40001,1,1\r\n1,B,40001.5,1,1\r\n", 1},
      {"empty number", "1,A,40001,1,1\r\n0,X,,0,0,0,0\r\n", 1},
      {"16-bit out of range", "1,A,40001,40000,1\r\n", 0},
      {"empty file", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(FuncInitSetParse(c.text)) << c.what;
    EXPECT_FALSE(RegMapComplete) << c.what;
    EXPECT_EQ(RegGroupTable.size(), c.groupsBuilt) << c.what;
    EXPECT_EQ(RegGroupMax, 0) << c.what;
  }
  // Of the groups built before a failing line only the first can be found.
  ASSERT_FALSE(FuncInitSetParse("1,A,40001,1,1\r\n1,B,40101,2,2\r\n1,C,x,1,1\r\n"));
  EXPECT_EQ(GetRegAddress("A  ", "    "), 40001);
  EXPECT_EQ(GetRegAddress("B  ", "    "), 0);
  // Without a map every lookup is 0, and a session is refused by name.
  std::vector<QString> shown;
  platform::SetMsgBoxHandler([&](const QString& t, int, const QString&) {
    shown.push_back(t);
    return platform::vbOK;
  });
  EXPECT_FALSE(FuncRegMapCheck(MailboxRegNeeds()));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains("InitSet.txt"));
  platform::SetMsgBoxHandler({});
}

TEST_F(RegMap, RegisterTextsTakeTheLowByteFirst) {
  EXPECT_EQ(GetRegChars(0x4142), "BA");
  EXPECT_EQ(GetRegChars(0), "  ");
  EXPECT_EQ(GetRegChars(0x0041), "A ");
  EXPECT_EQ(GetRegChars(-32768 + 0x41), std::string("A\x80", 2));
}

TEST_F(RegMap, BlockBytesCountItemsAndWords) {
  ASSERT_TRUE(FuncInitSetParse("1,G,40001,20,4\n0,A,0,1,a,4\n0,B,2,1,b,2\n0,C,3,1,c,16\n0,D,11,0,0,0,0\n"));
  GetRegAddress("G  ", "    ");
  EXPECT_EQ(CurRegBlockBytes, 24);
}

TEST_F(RegMap, TheShippedMapIsInstalledOnceAndHoldsEveryEntryTheLinkUses) {
  const std::string path = AppFile("InitSet.txt");
  EXPECT_FALSE(FuncInitSetRead());  // none yet
  InstallRegisterMapIfMissing();
  ASSERT_EQ(zvtest::ReadFileBytes(path), DefaultRegisterMap());
  ASSERT_TRUE(FuncInitSetRead());
  EXPECT_TRUE(MissingRegEntries(MonitorRegNeeds()).empty());
  EXPECT_TRUE(MissingRegEntries(MailboxRegNeeds()).empty());
  // The status of the mailbox is read back at offset 6.
  EXPECT_EQ(GetRegAddress("Q  ", "CNTL"), 6);
  // A map the user changed is kept.
  zvtest::WriteFileBytes(path, "1,Q,40001,8,1\r\n");
  InstallRegisterMapIfMissing();
  EXPECT_EQ(zvtest::ReadFileBytes(path), "1,Q,40001,8,1\r\n");
  ASSERT_TRUE(FuncInitSetRead());
  EXPECT_EQ(MissingRegEntries(MailboxRegNeeds()),
            (std::vector<std::string>{"Q/INDX", "Q/FILE", "Q/CNTL", "W", "W/WBUF"}));
}

}  // namespace
