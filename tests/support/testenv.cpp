/*
 * Gives each state test a temporary folder set as the program path, an unset test clock and core
 * state reset before and after, plus whole-file byte helpers for fixtures.
 */
#include "support/testenv.h"

#include <fstream>
#include <sstream>

#include "core/state.h"
#include "platform/appdir.h"
#include "platform/clock.h"

namespace zvtest {

void StateTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  platform::SetAppPathForTest(dir_.path().toStdString());
  platform::SetNowForTest(std::nullopt);
  core::ResetState();
}

void StateTest::TearDown() {
  core::ResetState();
  platform::SetNowForTest(std::nullopt);
}

std::string StateTest::AppFile(const std::string& name) const {
  return dir_.path().toStdString() + "/" + name;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's state after the write; false if opening or writing failed.
  return static_cast<bool>(f);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace zvtest
