#pragma once
// A clean slot state, a folder for record files, and every message box
// recorded instead of shown.
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "core/loadhooks.h"
#include "core/uitext.h"
#include "platform/msgbox.h"
#include "support/recwriter.h"
#include "support/testenv.h"

namespace zvtest {

class RecFileTest : public StateTest {
 public:
  void SetUp() override {
    StateTest::SetUp();
    data_ = dir() + "/data";
    std::filesystem::create_directories(data_);
    platform::SetMsgBoxHandler([this](const QString& text, int, const QString&) {
      messages.push_back(text);
      return platform::vbOK;
    });
    core::FileSelectHook = nullptr;
    core::TrendWindowHook = nullptr;
    core::CloseMonitorWindowsHook = nullptr;
    core::WorkFileBuildHook = nullptr;
  }
  void TearDown() override {
    platform::SetMsgBoxHandler({});
    core::WorkFileBuildHook = nullptr;
    core::TrendWindowHook = nullptr;
    core::CloseMonitorWindowsHook = nullptr;
    StateTest::TearDown();
  }
  std::string Data(const std::string& name) const { return data_ + "/" + name; }
  // True when exactly one message was shown and it is UI text id.
  bool ShownOnly(int id) const { return messages.size() == 1 && messages[0] == core::UiText(id); }
  // Files of the program folder whose names start with "Operation_".
  int WorkFileCount() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir()))
      n += e.path().filename().string().rfind("Operation_", 0) == 0;
    return n;
  }

  std::vector<QString> messages;
  std::string data_;
};

// A file of 3 min/max channels, 1 single-value channel and 2 digital inputs.
inline MeasDesc MixedDesc(int records = 10, std::int64_t start = 1072915200 /* 2004/01/01 */) {
  MeasDesc s = SimpleDesc(4, 3, 2, records, start, 0);
  return s;
}

}  // namespace zvtest
