/*
 * Runs the sample generator twice, once with --small and once without, and checks that each of its
 * three measurement files opens with no message. Each file must come with at least one event, a
 * flag file named like it, and two flag texts.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/measload.h"
#include "core/state.h"
#include "recfixture.h"

namespace {
using namespace core;

class SamplesTest : public zvtest::RecFileTest {};

// The sample command's files load with their events and flags.
TEST_F(SamplesTest, SampleFilesLoad) {
  for (const char* opt : {"--small ", ""}) {
    SCOPED_TRACE(opt);
    ResetState();
    std::filesystem::remove_all(data_);
    // The folder is quoted because the command goes through the shell.
    const std::string cmd = std::string(MKSAMPLES_PATH) + " " + opt + "'" + data_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* name : {"S0001.FDT", "S0002.FDT", "S0003.FDT"}) {
      SCOPED_TRACE(name);
      messages.clear();
      ASSERT_EQ(FuncMeasFileOpen(Data(name)), 0);
      // messages[0] is only streamed if the assertion fails, and then the list is not empty.
      ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
      const std::int16_t slot = CurFileNo;
      EXPECT_TRUE(FileRecArr[slot].InUse);
      EXPECT_GT(EventListRecArr[slot].AlarmCount + EventListRecArr[slot].MessageCount, 0);
      // The flag file name is the measurement name with its first letter replaced by F, so
      // S0002.FDT maps to F0002.FDT.
      EXPECT_EQ(FlagFilePath[slot], Data(std::string("F") + (name + 1)));
      ASSERT_EQ(DisplayRecArr[slot].FlagCount, 2);
      EXPECT_EQ(DisplayRecArr[slot].FlagText[2], "CHECK, SEE LOG");
    }
    if (*opt == '\0') {
      EXPECT_EQ(FileRecArr[1].RecCount, 86400);
    }
  }
}

}  // namespace
