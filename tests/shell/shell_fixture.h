#pragma once
// A main window in a fresh program folder with a fresh per-user store; every
// message box, modal window, file dialog and the end of the program are
// recorded instead of shown.
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include "shell/frmmain.h"
#include "support/testenv.h"

namespace shelltest {

class ShellTest : public zvtest::StateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the main window and runs its load handler.
  shell::frmMain& Start();
  std::string Ini() const { return AppFile("ZADIVUROD.INI"); }
  std::string IniValue(const std::string& section, const std::string& key) const;
  void WriteIni(const std::string& text);
  // A settings file with ten valid recorder sections, CYCLE and AUTO.
  static std::string ValidFtpIni(const std::string& autoValue);
  std::vector<std::string> LogLines() const;
  static void AllTargetsReady(bool ready);

  std::unique_ptr<shell::frmMain> form;
  std::vector<QString> shown;  // message texts in order
  int ends = 0;
  std::optional<QString> dialogAnswer;  // what the file dialog returns
  QTemporaryDir store;
};

}  // namespace shelltest
