// The title dialog and the print settings dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "print/dialogs.h"
#include "print/printer.h"

#include <QPageLayout>
#include <QPrinter>
#include "print/state.h"
#include "support/testenv.h"

namespace {

// Every message box is captured instead of shown, so tests can check whether a dialog complained
// and with which text.
class PrintDialogsTest : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // Answering vbOK lets the dialog code go on as if the user had confirmed.
    platform::SetMsgBoxHandler([this](const QString& text, int, const QString&) {
      shown.push_back(text);
      return platform::vbOK;
    });
  }
  void TearDown() override {
    // Both hooks are cleared so that no later test calls into a finished fixture's handler or a
    // dead counter.
    platform::SetMsgBoxHandler({});
    print::PrnSetAppliedHook = nullptr;
    StateTest::TearDown();
  }
  std::vector<QString> shown;
};

// The limit applies to the title after conversion: 80 single-byte characters pass and 81 fail,
// while 40 characters of two bytes each (80 bytes) pass and 41 (82 bytes) fail.
TEST_F(PrintDialogsTest, TitleTakesEightyBytes) {
  struct Case {
    QString text;
    bool taken;
  } cases[] = {
      {QString(80, QLatin1Char('A')), true},
      {QString(81, QLatin1Char('A')), false},
      {QString(40, QChar(0x6E29)), true},   // 40 double-byte characters
      {QString(41, QChar(0x6E29)), false},
      {QString(), true},
  };
  for (const Case& c : cases) {
    // The title is reset on every pass, so the dialog opens showing OLD and a refused text can be
    // seen leaving it unchanged.
    core::CurDisplay().PageTitle = "OLD";
    shown.clear();
    print::dlgTitle dlg;
    EXPECT_EQ(dlg.Text1->text(), QStringLiteral("OLD"));
    dlg.Text1->setText(c.text);
    dlg.Command1_Click();
    if (c.taken) {
      EXPECT_EQ(core::CurDisplay().PageTitle, platform::ToCp932(c.text));
      EXPECT_TRUE(shown.empty());
    } else {
      EXPECT_EQ(core::CurDisplay().PageTitle, "OLD");
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], core::UiText(18700));
    }
  }
  // Cancel after editing keeps the title.
  print::dlgTitle dlg;
  dlg.Text1->setText(QStringLiteral("NEW"));
  dlg.Command2_Click();
  // The loop's last case stored an empty title, so after Cancel the title is "" rather than NEW.
  EXPECT_EQ(core::CurDisplay().PageTitle, "");
}

TEST_F(PrintDialogsTest, SettingsAreStoredAndWritten) {
  core::PrnPall = 2;
  core::PrnCursorMode = 1;
  core::PrnScaleLine = 7;
  print::SavedWinStart = 100;
  print::SavedWinEnd = 700;
  core::CurDisplay().ViewStart = 1300;
  core::CurDisplay().ViewEnd = 1900;
  print::PrvPageNo = 2;
  int applied = 0;
  // The hook lambda captures nothing, so it reaches this test's local counter through a static
  // pointer.
  static int* appliedCount = nullptr;
  appliedCount = &applied;
  print::PrnSetAppliedHook = [] { ++*appliedCount; };

  print::dlgPrnSet dlg;
  // The state set above (PrnPall 2, cursor mode 1, line index 7) decides which controls the dialog
  // opens with.
  EXPECT_TRUE(dlg.Option1->isChecked());
  EXPECT_TRUE(dlg.Option3->isChecked());
  EXPECT_EQ(dlg.ScaleLine->currentIndex(), 7);
  EXPECT_EQ(dlg.ScaleLine->currentText(), QStringLiteral("2pt"));
  dlg.OptAll->setChecked(true);
  dlg.ComboPage->setCurrentIndex(8);  // ten pages
  dlg.DataLine->setCurrentIndex(11);
  dlg.Option2->setChecked(true);
  // OK applies the choices: OptAll gives range "All" and PrnPall 1, and Option2 gives cursor mode
  // 0. The view returns to the saved window, the preview page goes back to 0, the hook runs once,
  // and the values are written to the PRINT section.
  dlg.OKButton_Click();
  EXPECT_EQ(print::PrintRangeStr, "All");
  EXPECT_EQ(core::PrnPall, 1);
  EXPECT_EQ(core::PrnPage, 8);
  EXPECT_EQ(core::PrnDataLine, 11);
  EXPECT_EQ(core::PrnCursorMode, 0);
  EXPECT_EQ(core::CurDisplay().ViewStart, 100);  // back to the first page
  EXPECT_EQ(core::CurDisplay().ViewEnd, 700);
  EXPECT_EQ(print::PrvPageNo, 0);
  EXPECT_EQ(applied, 1);
  const std::string ini = core::IniPath();
  EXPECT_EQ(core::GetIniString("PAG", "PRINT", ini), "8");
  EXPECT_EQ(core::GetIniString("DLINE", "PRINT", ini), "11");
  EXPECT_EQ(core::GetIniString("SLINE", "PRINT", ini), "7");
  EXPECT_EQ(core::GetIniString("PALL", "PRINT", ini), "1");
}

// Option1 with day, hour and minute all zero is accepted without a message and stored as a zero
// step.
TEST_F(PrintDialogsTest, AFixedStepOfNothingIsStored) {
  print::dlgPrnSet dlg;
  dlg.Option1->setChecked(true);
  dlg.ComboDay->setCurrentIndex(0);
  dlg.ComboHour->setCurrentIndex(0);
  dlg.ComboMin->setCurrentIndex(0);
  dlg.OKButton_Click();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(core::PrnPall, 2);
  EXPECT_EQ(print::PrintRangeStr, "All");
  EXPECT_EQ(core::PrnDay + core::PrnHour + core::PrnMin, 0);
  const std::string ini = core::IniPath();
  EXPECT_EQ(core::GetIniString("PALL", "PRINT", ini), "2");
  EXPECT_EQ(core::GetIniString("MIN", "PRINT", ini), "0");

  // Cancel changes nothing.
  print::dlgPrnSet again;
  again.OptScreen->setChecked(true);
  // The PrnPall 2 stored by the earlier OK survives the Cancel.
  again.CancelButton_Click();
  EXPECT_EQ(core::PrnPall, 2);
}

}  // namespace

namespace {

TEST_F(PrintDialogsTest, PrinterSelection) {
  using print::SavedDevName;
  // The PDF file is a printer of its own, found without regard to case.
  EXPECT_TRUE(print::SetPrinterSetting(QStringLiteral("pdf"), 8, 2, 0));
  // The saved values only change after being read back.
  print::GetPrinterSetting();
  EXPECT_EQ(SavedDevName, print::kPdfPrinterName);
  EXPECT_EQ(print::SavedPaperSize, 8);
  EXPECT_EQ(print::SavedOrient, 2);
  // A printer nobody has: nothing changes.
  EXPECT_FALSE(print::SetPrinterSetting(QStringLiteral("No Such Printer"), 11, 1, 0));
  print::GetPrinterSetting();
  EXPECT_EQ(print::SavedPaperSize, 8);
  EXPECT_EQ(print::SavedOrient, 2);

  // The dialog's paper is taken, its orientation is not.
  print::SetPrinterSetting(QStringLiteral("PDF"), 9, 1, 0);
  // The handler sets landscape and A5 and confirms; A5 comes back as paper size 11, while
  // orientation keeps the earlier 1.
  print::SetPrintDialogHandler([](QPrinter& p) {
    p.setPageOrientation(QPageLayout::Landscape);
    p.setPageSize(QPageSize(QPageSize::A5));
    return true;
  });
  EXPECT_TRUE(print::ShowPrinter(0x1C000C, nullptr));
  print::GetPrinterSetting();
  EXPECT_EQ(print::SavedOrient, 1);
  EXPECT_EQ(print::SavedPaperSize, 11);
  // Cancelled: False.
  print::SetPrintDialogHandler([](QPrinter&) { return false; });
  EXPECT_FALSE(print::ShowPrinter(0x1C000C, nullptr));
  // Clearing the handler keeps later tests from reusing it.
  print::SetPrintDialogHandler({});
}

}  // namespace
