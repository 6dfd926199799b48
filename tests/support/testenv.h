#pragma once
// A clean start for a test: core state reset and a fresh, empty program
// folder that is removed afterwards.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

namespace zvtest {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A path inside the test's program folder.
  std::string AppFile(const std::string& name) const;
  std::string dir() const { return dir_.path().toStdString(); }

 private:
  QTemporaryDir dir_;
};

// Writes bytes to a file; true on success.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// The whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace zvtest
