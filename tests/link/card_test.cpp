/*
 * Reads measurement files off a fake recorder's card through the link and checks what lands on
 * disk and what the viewer then opens. The fixture serves a local folder as the card. It answers
 * Yes to Yes/No questions and OK to all others, and fills the save-name dialog with `saveAs` while
 * keeping the name it proposed. ReadRow ticks a row of the file-read window and starts the read.
 * So every read needs an open window from subComFileReadStart first, and each test ends the
 * session in TearDown.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <filesystem>

#include "core/loadhooks.h"
#include "core/measload.h"
#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "link/fakerecorder.h"
#include "link/fileread.h"
#include "link/host.h"
#include "link/mailbox.h"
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

class CardRead : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // The register map and the settings read must be in place before the fake recorder attaches.
    InstallRegisterMapIfMissing();
    ASSERT_TRUE(FuncInitSetRead());
    card = AppFile("card");
    std::filesystem::create_directories(card);
    rec.card.folder = card;
    rec.card.busyPolls = 2;
    rec.Attach();
    linktest::SetPortSettings("ODD");
    // Monitor mode is off for these tests and set back to true in TearDown.
    static_cast<StandaloneHost&>(host()).monitorMode = false;
    platform::SetMsgBoxHandler([this](const QString& t, int buttons, const QString&) {
      shown.push_back(t);
      return buttons == platform::vbYesNo ? platform::vbYes : platform::vbOK;
    });
    // Only the save-name dialog is driven: its proposed name is kept, `saveAs` is typed in and the
    // dialog is confirmed. Other dialogs get no action.
    platform::SetModalHandler([this](QDialog& d) {
      if (auto* s = dynamic_cast<dlgSavefilename*>(&d)) {
        defaultName = s->Text1->text();
        s->Text1->setText(QString::fromStdString(saveAs));
        s->Command1_Click();
      }
    });
  }
  void TearDown() override {
    // The session ends before the serial line is detached. The handlers are cleared last, so later
    // tests do not reach this fixture.
    subComSessionEnd();
    static_cast<StandaloneHost&>(host()).monitorMode = true;
    QCoreApplication::processEvents();
    SetSerialLine(nullptr);
    platform::SetMsgBoxHandler({});
    platform::SetModalHandler({});
    StateTest::TearDown();
  }
  void Put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(zvtest::WriteFileBytes(card + "/" + name, bytes));
  }
  // Reads the entry shown in row r of the list as name.
  void ReadRow(int r, const std::string& name) {
    frmComFileread* w = ComFilereadForm();
    ASSERT_NE(w, nullptr);
    // setChecked does not run the click handler, so it is called directly to enable the read
    // button.
    w->Check1[r]->setChecked(true);
    w->Check1_Click(r);
    // Set before the read, because the modal handler types this name when the save dialog appears.
    saveAs = name;
    w->Command6_Click();
  }

  linktest::FakeRecorder rec;
  std::string card, saveAs, defaultName_unused;
  QString defaultName;
  std::vector<QString> shown;
};

TEST_F(CardRead, FilesComeOverByteForByteAndOpenInTheViewer) {
  zvtest::MeasDesc bin = zvtest::SimpleDesc(3, 1, 2, 95, 1700000000);
  zvtest::MeasDesc text = zvtest::SimpleDesc(2, 1, 1, 40, 1700000000);
  const std::string binBytes = zvtest::MeasFileBytes(bin, zvtest::Encoding::Binary);
  const std::string textBytes = linktest::CardTextFile(text);
  // One alarm event and one message event.
  const std::string events = zvtest::EventFileBytes({{1700000005, 'A', 1, 2, 1, 1}, {1700000009, 'M', 0, 0, 0, 0, "MSG"}}, true);
  Put("S0003.FDT", binBytes);
  Put("A0003.FDT", events);
  Put("S0004.FDT", textBytes);

  subComFileReadStart();
  frmComFileread* w = ComFilereadForm();
  ASSERT_NE(w, nullptr) << (shown.empty() ? "" : shown[0].toStdString());
  // The list shows the name without its extension, padded with blanks to eight characters.
  EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("S0003   "));
  EXPECT_EQ(w->Text3[0]->text(), GetSizeText(static_cast<std::int64_t>(binBytes.size())));
  EXPECT_EQ(w->Text2[1]->text(), QStringLiteral("S0004   "));
  EXPECT_FALSE(w->Command3->isEnabled());  // fewer than ten: the list is whole
  EXPECT_FALSE(w->Command6->isEnabled());

  shown.clear();
  ReadRow(0, "B3");
  // The proposed name is the entry's digits without the leading S.
  EXPECT_EQ(defaultName, QStringLiteral("0003"));
  // The name "B3" is saved as "SB3.FDT" with its events in "AB3.FDT". No ".part" file is left
  // behind.
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("SB3.FDT")), binBytes);
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("AB3.FDT")), events);
  EXPECT_FALSE(std::filesystem::exists(AppFile("SB3.FDT.part")));
  // A completed read says nothing after the name dialog's question.
  EXPECT_EQ(shown, std::vector<QString>{core::UiText(18500)});

  ReadRow(1, "T4");
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("ST4.FDT")), textBytes);
  EXPECT_FALSE(std::filesystem::exists(AppFile("AT4.FDT")));  // the card had no event data
  EXPECT_EQ(core::FileRecArr[core::kLinkSlot].AnalogCount, 2);

  // A name already taken is refused by the name dialog: nothing is read.
  shown.clear();
  // "B3" was used by the first read, so the name dialog refuses it.
  ReadRow(0, "B3");
  EXPECT_EQ(shown[1], core::UiText(18501));

  // Each saved file must open in the viewer with the record count it was written with: 95 for the
  // binary file, 40 for the text file.
  for (const char* name : {"SB3.FDT", "ST4.FDT"}) {
    core::CurFileNo = 1;
    const std::int16_t slot = core::DefaultFileSelect();
    ASSERT_EQ(core::FuncMeasFileOpen(AppFile(name)), 0) << name;
    EXPECT_TRUE(core::ReadOk) << name << " " << core::ReadErrKind << " " << (shown.empty() ? "" : shown.back().toStdString());
    EXPECT_EQ(core::FileRecArr[slot].RecCount, std::string(name) == "SB3.FDT" ? 95 : 40) << name;
  }
  // The events file held one 'A' entry.
  EXPECT_EQ(core::EventListRecArr[1].AlarmCount, 1);
}

TEST_F(CardRead, PagesAreReadOnceAndCached) {
  // Eleven entries make two pages: ten on the first and S1010 alone on the second.
  for (int i = 0; i < 11; ++i) Put("S" + std::to_string(1000 + i) + ".FDT", zvtest::MeasFileBytes(zvtest::SimpleDesc(1, 0, 0, 2, 0), zvtest::Encoding::Binary));
  subComFileReadStart();
  frmComFileread* w = ComFilereadForm();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Command3->isEnabled());
  EXPECT_FALSE(w->Command2->isEnabled());
  w->Command3_Click();
  EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("S1010   "));
  // The second row of the last page is empty.
  EXPECT_EQ(w->Text2[1]->text(), QString());
  EXPECT_FALSE(w->Command3->isEnabled());
  EXPECT_TRUE(w->Command2->isEnabled());
  // Back and forth again from the cache: the recorder is not asked.
  rec.card.folder.clear();
  w->Command2_Click();
  EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("S1000   "));
  EXPECT_TRUE(w->Command3->isEnabled());
  EXPECT_FALSE(w->Command2->isEnabled());
  w->Command3_Click();
  EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("S1010   "));
  EXPECT_TRUE(shown.empty());
}

TEST_F(CardRead, ExactlyTenEntriesEndQuietlyOnNext) {
  // With exactly ten entries, Next is still offered. Pressing it finds nothing, shows no message,
  // keeps the first page and then disables Next.
  for (int i = 0; i < 10; ++i) Put("S" + std::to_string(2000 + i) + ".FDT", zvtest::MeasFileBytes(zvtest::SimpleDesc(1, 0, 0, 2, 0), zvtest::Encoding::Binary));
  subComFileReadStart();
  frmComFileread* w = ComFilereadForm();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Command3->isEnabled());
  w->Command3_Click();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("S2000   "));
  EXPECT_FALSE(w->Command3->isEnabled());
}

TEST_F(CardRead, StartRefusals) {
  struct Case {
    const char* what;
    std::string folder;
    int message;  // 0: the window opens
  } cases[] = {
      {"no card", "", 18901},
      {"empty card", "card", 0},
  };
  for (const auto& c : cases) {
    shown.clear();
    // An empty folder string means no card is inserted.
    rec.card.folder = c.folder.empty() ? "" : card;
    subComFileReadStart();
    if (c.message) {
      EXPECT_EQ(ComFilereadForm(), nullptr) << c.what;
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_EQ(shown[0], core::UiText(c.message)) << c.what;
      // A refused start leaves no session open.
      EXPECT_FALSE(ComSessionOpen) << c.what;
    } else {
      frmComFileread* w = ComFilereadForm();
      ASSERT_NE(w, nullptr) << c.what;
      EXPECT_FALSE(w->Command2->isEnabled());
      EXPECT_FALSE(w->Command3->isEnabled());
      EXPECT_EQ(w->Text2[0]->text(), QString());
      // The window that opened is closed here by ending the session, before the next case.
      subComSessionEnd();
    }
    QCoreApplication::processEvents();
  }
}

TEST_F(CardRead, AReadThatFailsLeavesNothingAndSaysSo) {
  Put("S0003.FDT", zvtest::MeasFileBytes(zvtest::SimpleDesc(3, 1, 2, 95, 1700000000), zvtest::Encoding::Binary));
  subComFileReadStart();
  ASSERT_NE(ComFilereadForm(), nullptr);
  // The recorder stays busy: the step gives up after its overall time.
  MailboxTimeoutMs = 300;
  rec.card.stuck = true;
  shown.clear();
  ReadRow(0, "X1");
  MailboxTimeoutMs = 30000;
  EXPECT_EQ(shown.back(), core::UiText(18917));
  EXPECT_FALSE(std::filesystem::exists(AppFile("SX1.FDT")));
  EXPECT_FALSE(std::filesystem::exists(AppFile("SX1.FDT.part")));
  // After the failure the window is usable again.
  EXPECT_TRUE(ComFilereadForm()->isEnabled());
  // A record size no file has is refused before anything is written.
  rec.card.stuck = false;
  // Wraps the existing hook. After it runs, a 6-word read of function 4 at the mailbox gets 1001
  // in word 3.
  rec.beforeRead = [this, inner = rec.beforeRead](int fn, int addr, int count) {
    inner(fn, addr, count);
    if (fn == 4 && addr == rec.mailbox.w && count == 6) rec.input[rec.mailbox.w + 3] = 1001;
  };
  shown.clear();
  ReadRow(0, "X2");
  EXPECT_EQ(shown.back(), core::UiText(18914));
  EXPECT_FALSE(std::filesystem::exists(AppFile("SX2.FDT")));
}

// A day whose month and day are below 10: the link writes its record times
// with blanks for the leading zeros, and the viewer opens the file it wrote.
TEST_F(CardRead, ATextFileReadOnTheSeventhOfMayOpens) {
  const std::int64_t start = platform::SecondsFromParts(2023, 5, 7, 9, 5, 0);
  zvtest::MeasDesc text = zvtest::SimpleDesc(2, 1, 1, 40, start);
  const std::string textBytes = linktest::CardTextFile(text);
  // The recorder's event lines carry their times the same way.
  std::string events =
      zvtest::EventFileBytes({{start + 5, 'A', 1, 2, 1, 1}, {start + 39, 'M', 0, 0, 0, 0, "MSG"}}, false);
  // Walks the event lines, 59 bytes apart from offset 102. In each line it blanks bytes 5 and 8,
  // the zeros of "05" and "07" in "2023/05/07".
  for (std::size_t at = 102; at + 59 <= events.size(); at += 59) events[at + 5] = events[at + 8] = ' ';
  Put("S0507.FDT", textBytes);
  Put("A0507.FDT", events);

  subComFileReadStart();
  ReadRow(0, "M5");
  const std::string bytes = zvtest::ReadFileBytes(AppFile("SM5.FDT"));
  ASSERT_EQ(bytes, textBytes);
  const std::size_t first = static_cast<std::size_t>(zvtest::DataStartBytes(text, zvtest::Encoding::TextDi));
  // The first record's time has blanks where the zeros of month and day were.
  EXPECT_EQ(bytes.substr(first, 19), "2023/ 5/ 7 09:05:00");
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("AM5.FDT")), events);

  shown.clear();
  core::CurFileNo = 1;
  const std::int16_t slot = core::DefaultFileSelect();
  ASSERT_EQ(core::FuncMeasFileOpen(AppFile("SM5.FDT")), 0);
  // Opening the file shows no message at all.
  EXPECT_TRUE(shown.empty()) << shown[0].toStdString();
  const core::FileRec& f = core::FileRecArr[slot];
  ASSERT_TRUE(f.InUse);
  EXPECT_EQ(f.RecCount, 40);
  // The 40 records run from start to start+39.
  EXPECT_EQ(f.FirstTime, start);
  EXPECT_EQ(f.LastTime, start + 39);
  EXPECT_EQ(core::EventListRecArr[slot].AlarmCount, 1);
  EXPECT_EQ(core::EventListRecArr[slot].MessageCount, 1);
  EXPECT_EQ(core::EventListRecArr[slot].Messages[1].EvTime, start + 39);
  core::subOplDelete();
}

}  // namespace
