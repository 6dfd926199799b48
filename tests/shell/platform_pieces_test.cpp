// The file dialog's pattern match and the timer's switching rules.
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/filedialog.h"
#include "platform/vbtimer.h"

namespace {

TEST(FileDialog, PatternsMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* patterns;
    bool match;
  };
  for (Case c : {Case{"S0001.FDT", "S*.FDT", true}, Case{"s0001.fdt", "S*.FDT", true}, Case{"S1.Fdt", "S*.FDT", true},
                 Case{"A0001.FDT", "S*.FDT", false}, Case{"S0001.FDT.bak", "S*.FDT", false},
                 Case{"d123.fdt", "T*.FDT;D*.FDT;M*.FDT;E*.FDT", true},
                 Case{"R123.FDT", "T*.FDT;D*.FDT;M*.FDT;E*.FDT", false}})
    EXPECT_EQ(platform::MatchesFilePatterns(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
}

TEST(VbTimer, SwitchingOnARunningTimerDoesNotRestartIt) {
  platform::VbTimer t(10000, true);
  ASSERT_TRUE(t.IsCounting());
  QThread::msleep(120);
  // A restart would put the remaining time back up to the full interval.
  int before = t.RemainingTime();
  t.SetEnabled(true);
  EXPECT_LE(t.RemainingTime(), before);
  // A new interval starts the count again; switching off stops it.
  t.SetInterval(20000);
  EXPECT_GT(t.RemainingTime(), 19000);
  t.SetEnabled(false);
  EXPECT_FALSE(t.IsCounting());
  // An interval of 0 never ticks, even when on.
  platform::VbTimer z(0, true);
  EXPECT_TRUE(z.Enabled());
  EXPECT_FALSE(z.IsCounting());
}

}  // namespace
