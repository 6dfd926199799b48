#pragma once
// Totalizer files opened as the open command opens them, with the messages
// and the progress box recorded.
#include <QString>
#include <string>

#include "core/progress.h"
#include "core/recfixture.h"
#include "core/state.h"
#include "platform/binfile.h"
#include "support/totalwriter.h"
#include "tables/totalfile.h"

namespace zvtest {

struct FakeProgress : core::ProgressSink {
  void Show(const QString&) override {
    shown = true;
    ++shows;
  }
  void SetMax(int m) override { max = m; }
  void SetValue(int v) override { value = v; }
  int Max() const override { return max; }
  int Value() const override { return value; }
  void Hide() override { shown = false; }
  bool shown = false;
  int shows = 0, max = 0, value = 0;
};

class TotalTest : public RecFileTest {
 public:
  static constexpr std::int64_t k2024 = 1704067200;  // 2024/01/01 00:00:00

  void SetUp() override {
    RecFileTest::SetUp();
    core::SetProgressSink(&progress);
    tables::TotalWindowHook = nullptr;
  }
  void TearDown() override {
    core::SetProgressSink(nullptr);
    tables::TotalWindowHook = nullptr;
    RecFileTest::TearDown();
  }
  std::string Write(const TotalDesc& d, bool binary, const std::string& name = "T0001.FDT") {
    const std::string p = Data(name);
    EXPECT_TRUE(WriteTotalFile(p, d, binary));
    return p;
  }
  std::string WriteBytes(const std::string& bytes, const std::string& name = "T0001.FDT") {
    const std::string p = Data(name);
    EXPECT_TRUE(WriteFileBytes(p, bytes));
    return p;
  }
  // What the open command does after the name check: the first free slot,
  // reset, path, length, kind, and the loader of the variant of byte 103.
  bool Open(const std::string& path, std::int16_t kind = 1) {
    if (!tables::FindFreeTotalSlot()) return false;
    core::TotalSlotRec& s = tables::CurTotal();
    s = core::TotalSlotRec{};
    s.FilePath = path;
    s.FileLength = platform::FileLength(path);
    s.Kind = kind;
    const std::string bytes = ReadFileBytes(path);
    s.HdrBinary = bytes.size() > 102 && bytes[102] == 0 ? 1 : 0;
    s.HdrBinary ? tables::subReadTotalFileBin() : tables::subReadTotalFileText();
    return true;
  }

  FakeProgress progress;
};

}  // namespace zvtest
