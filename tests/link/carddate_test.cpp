// A text record file read from the recorder's card on a day whose month and
// day are below 10: the link writes its record times with blanks for the
// leading zeros, and the viewer opens the file it wrote.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <filesystem>

#include "core/loadhooks.h"
#include "core/measload.h"
#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "link/fakerecorder.h"
#include "link/fileread.h"
#include "link/host.h"
#include "link/regmap.h"
#include "link/session.h"
#include "link/state.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "support/recwriter.h"
#include "support/testenv.h"

using namespace reclink;

namespace {

// Runs a record file and its event file from the recorder's memory card through the file-read
// window, then opens the saved copy as an ordinary record file. SetUp points the fake recorder's
// card at a folder under the app directory and attaches its line. It logs each message box into
// `shown`, answering Yes to a Yes/No box and OK otherwise. It also fills the save-name dialog with
// `saveAs` and confirms it, so no prompt waits for a user. TearDown ends the session and sets
// monitor mode back to true before it clears the line and both handlers.
class CardDates : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    InstallRegisterMapIfMissing();
    ASSERT_TRUE(FuncInitSetRead());
    card = AppFile("card");
    std::filesystem::create_directories(card);
    rec.card.folder = card;
    rec.card.busyPolls = 2;
    rec.Attach();
    linktest::SetPortSettings("ODD");
    // Monitor mode is off for the whole test and is set back to true in TearDown.
    static_cast<StandaloneHost&>(host()).monitorMode = false;
    platform::SetMsgBoxHandler([this](const QString& t, int buttons, const QString&) {
      shown.push_back(t);
      return buttons == platform::vbYesNo ? platform::vbYes : platform::vbOK;
    });
    platform::SetModalHandler([this](QDialog& d) {
      // Only the save-name dialog is driven; any other modal dialog returns without action.
      if (auto* s = dynamic_cast<dlgSavefilename*>(&d)) {
        s->Text1->setText(QString::fromStdString(saveAs));
        s->Command1_Click();
      }
    });
  }
  void TearDown() override {
    subComSessionEnd();
    static_cast<StandaloneHost&>(host()).monitorMode = true;
    QCoreApplication::processEvents();
    SetSerialLine(nullptr);
    platform::SetMsgBoxHandler({});
    platform::SetModalHandler({});
    StateTest::TearDown();
  }

  linktest::FakeRecorder rec;
  std::string card, saveAs;
  std::vector<QString> shown;
};

TEST_F(CardDates, ATextFileReadOnTheSeventhOfMayOpens) {
  const std::int64_t start = platform::SecondsFromParts(2023, 5, 7, 9, 5, 0);
  zvtest::MeasDesc text = zvtest::SimpleDesc(2, 1, 1, 40, start);
  const std::string textBytes = linktest::CardTextFile(text);
  // The recorder's event lines carry their times the same way.
  std::string events =
      zvtest::EventFileBytes({{start + 5, 'A', 1, 2, 1, 1}, {start + 39, 'M', 0, 0, 0, 0, "MSG"}}, false);
  // Blanks bytes 5 and 8 of each whole 59-byte line from offset 102, the tens digits of month and
  // day in "2023/05/07", the same change CardTextFile makes to the record lines.
  for (std::size_t at = 102; at + 59 <= events.size(); at += 59) events[at + 5] = events[at + 8] = ' ';
  ASSERT_TRUE(zvtest::WriteFileBytes(card + "/S0507.FDT", textBytes));
  ASSERT_TRUE(zvtest::WriteFileBytes(card + "/A0507.FDT", events));

  subComFileReadStart();
  frmComFileread* w = ComFilereadForm();
  // If the window was not made, the first message shown explains why.
  ASSERT_NE(w, nullptr) << (shown.empty() ? "" : shown[0].toStdString());
  w->Check1[0]->setChecked(true);
  // The click handler is called directly after the box is set.
  w->Check1_Click(0);
  // The dialog handler types this name, so the read pair is saved as SM5.FDT and AM5.FDT.
  saveAs = "M5";
  w->Command6_Click();
  const std::string bytes = zvtest::ReadFileBytes(AppFile("SM5.FDT"));
  ASSERT_EQ(bytes, textBytes);
  const std::size_t first = static_cast<std::size_t>(zvtest::DataStartBytes(text, zvtest::Encoding::TextDi));
  // The first record's time after the header keeps its blanks: "2023/ 5/ 7", not "2023/05/07".
  EXPECT_EQ(bytes.substr(first, 19), "2023/ 5/ 7 09:05:00");
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("AM5.FDT")), events);

  shown.clear();
  core::CurFileNo = 1;
  // With CurFileNo 1 the default slot is chosen before the open, and the checks below read that
  // slot.
  const std::int16_t slot = core::DefaultFileSelect();
  ASSERT_EQ(core::FuncMeasFileOpen(AppFile("SM5.FDT")), 0);
  EXPECT_TRUE(shown.empty()) << shown[0].toStdString();
  const core::FileRec& f = core::FileRecArr[slot];
  ASSERT_TRUE(f.InUse);
  EXPECT_EQ(f.RecCount, 40);
  EXPECT_EQ(f.FirstTime, start);
  EXPECT_EQ(f.LastTime, start + 39);
  // The two event lines give one alarm ('A' at start+5) and one message ('M' at start+39);
  // Messages is read at index 1.
  EXPECT_EQ(core::EventListRecArr[slot].AlarmCount, 1);
  EXPECT_EQ(core::EventListRecArr[slot].MessageCount, 1);
  EXPECT_EQ(core::EventListRecArr[slot].Messages[1].EvTime, start + 39);
  core::subOplDelete();
}

}  // namespace
