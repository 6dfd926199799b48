/*
 * Tests the file-coupling dialog by driving its buttons and lists directly and checking the queued
 * names and paths, the messages shown, the joined file written to disk, and the folder it opens
 * in. Each test writes small binary measurement files into a folder and then works a dialog over
 * them. Every dialog is handed two counting callbacks, so the tests can check how often each one
 * fires.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/recfixture.h"
#include "export/frmfilecoupling.h"
#include "platform/appdir.h"
#include "platform/filedialog.h"
#include "platform/userstore.h"

namespace {
using exports::frmFileCoupling;

class CouplingDialogTest : public zvtest::RecFileTest {
 public:
  // Each test starts with an empty user store in its own temporary folder, so a folder remembered
  // by one test cannot change where another test's dialog opens.
  void SetUp() override {
    zvtest::RecFileTest::SetUp();
    ASSERT_TRUE(store_.isValid());
    platform::SetUserStoreFolderForTest(store_.path());
  }
  void Files(std::initializer_list<std::pair<const char*, int>> files) {
    for (auto [name, start] : files) {
      // Only the start value changes between files, offset by the number given with each name, so
      // each file in a set gets its own start.
      zvtest::MeasDesc d = zvtest::SimpleDesc(2, 1, 0, 3, 1072915200 + start, 4);
      d.fileName = name;
      ASSERT_TRUE(zvtest::WriteMeasFile(Data(name), d, zvtest::Encoding::Binary));
    }
  }
  static void SelectAll(frmFileCoupling& f) {
    for (int i = 0; i < f.fileLocal->count(); ++i) f.fileLocal->item(i)->setSelected(true);
  }
  int offs = 0, restores = 0;
  // The dialog is expected to call this once, when it is built; see the checks of offs.
  std::function<void()> Off() { return [this] { ++offs; }; }
  std::function<void()> Restore() { return [this] { ++restores; }; }
  // Opens a folder of the folder list as a double click does.
  static bool Open(frmFileCoupling& f, const QString& name) {
    const QList<QListWidgetItem*> found = f.dirLocal->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    // Emitting the signal runs the same handler a double click would, without needing a visible
    // widget. A false return lets the caller assert on a missing folder name.
    emit f.dirLocal->itemActivated(found.front());
    return true;
  }

 private:
  QTemporaryDir store_;
};

TEST_F(CouplingDialogTest, ListsAndJoin) {
  Files({{"S0001.FDT", 0}, {"s0002.fdt", 30}, {"S0003.FDT", 60}});
  // This file matches the naming pattern but holds no measurement data, so the count of 3 below
  // shows the dialog checks contents and not just names.
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("A0009.FDT"), "not listed"));
  frmFileCoupling f(nullptr, Off(), Restore());
  EXPECT_EQ(offs, 1);
  f.SetFolder(QString::fromStdString(data_));
  ASSERT_EQ(f.fileLocal->count(), 3);
  // Nothing selected: nothing added.
  f.cmdSelect_Click();
  EXPECT_EQ(f.listCfile->count(), 0);
  // An empty list: "clear" says so, "all clear" does nothing.
  f.cmdClear_Click();
  EXPECT_TRUE(ShownOnly(19808));
  f.cmdAllClear_Click();
  // Three at once, in the order of the file list; the same file again is skipped.
  SelectAll(f);
  f.cmdSelect_Click();
  // The second click re-adds the same three selections, and the count stays 3 because duplicates
  // are skipped.
  f.cmdSelect_Click();
  ASSERT_EQ(f.listCfile->count(), 3);
  // The expected order puts s0002.fdt last: the file list sorts uppercase names before lowercase
  // ones.
  EXPECT_EQ(f.CouplingNames, (std::vector<std::string>{"S0001.FDT", "S0003.FDT", "s0002.fdt"}));
  // Removing the second keeps the list and the paths in step.
  f.listCfile->setCurrentRow(1);
  f.cmdClear_Click();
  EXPECT_EQ(f.CouplingNames, (std::vector<std::string>{"S0001.FDT", "s0002.fdt"}));
  EXPECT_EQ(f.CouplingPaths, (std::vector<std::string>{Data("S0001.FDT"), Data("s0002.fdt")}));
  ASSERT_EQ(f.listCfile->count(), 2);
  EXPECT_EQ(f.listCfile->item(1)->text(), QStringLiteral("s0002.fdt"));

  messages.clear();
  f.cmdCoupling_Click();
  EXPECT_TRUE(ShownOnly(19810));
  // The join must leave its button usable and keep the queue, so the same set can be joined again.
  EXPECT_TRUE(f.cmdCoupling->isEnabled());
  EXPECT_TRUE(std::filesystem::exists(Data("SC001.FDT")));
  EXPECT_EQ(f.listCfile->count(), 2);

  f.cmdAllClear_Click();
  EXPECT_TRUE(f.CouplingPaths.empty() && f.CouplingNames.empty() && f.listCfile->count() == 0);
  f.fileLocal->clearSelection();
  f.fileLocal->item(0)->setSelected(true);
  f.cmdSelect_Click();
  messages.clear();
  f.cmdCoupling_Click();
  // A queue holding a single file draws a different message than a successful join.
  EXPECT_TRUE(ShownOnly(19809));
}

TEST_F(CouplingDialogTest, VanishedFileIsNamedAndNothingIsJoined) {
  Files({{"S0001.FDT", 0}, {"S0002.FDT", 30}});
  frmFileCoupling f(nullptr, Off(), Restore());
  f.SetFolder(QString::fromStdString(data_));
  SelectAll(f);
  f.cmdSelect_Click();
  // The file disappears after it was queued, so only the join step can notice that it is gone.
  std::filesystem::remove(Data("S0002.FDT"));
  messages.clear();
  f.cmdCoupling_Click();
  ASSERT_EQ(messages.size(), 1u);
  // The single message carries the full path of the missing file, and no output file is written.
  EXPECT_TRUE(messages[0].contains(QString::fromStdString(Data("S0002.FDT"))));
  EXPECT_FALSE(std::filesystem::exists(Data("SC001.FDT")));
}

// A new user starts in the program folder, beside its samples; from the home
// folder the hidden ~/.local leads to them too. The next join (and the next
// file dialog) starts where the files were picked.
TEST_F(CouplingDialogTest, ReachesTheProgramFoldersSamples) {
  const QString home = QString::fromStdString(dir()) + QStringLiteral("/home");
  const QString app = home + QStringLiteral("/.local/share/mirukano");
  const QString samples = app + QStringLiteral("/samples");
  ASSERT_TRUE(std::filesystem::create_directories(samples.toStdString()));
  // The program folder sits under a hidden folder in home, so the second dialog has to reach it by
  // opening folders one at a time.
  platform::SetAppPathForTest(app.toStdString());
  for (auto [name, start] : {std::pair{"S0001.FDT", 0}, std::pair{"S0002.FDT", 30}}) {
    zvtest::MeasDesc d = zvtest::SimpleDesc(2, 1, 0, 3, 1072915200 + start, 4);
    d.fileName = name;
    ASSERT_TRUE(zvtest::WriteMeasFile((samples + u'/' + QLatin1String(name)).toStdString(), d, zvtest::Encoding::Binary));
  }
  {
    frmFileCoupling f(nullptr, Off(), Restore());
    EXPECT_EQ(f.Folder(), app);
    ASSERT_TRUE(Open(f, QStringLiteral("samples")));
    EXPECT_EQ(f.fileLocal->count(), 2);
  }
  platform::RememberFileDialogFolder(home);
  {
    frmFileCoupling f(nullptr, Off(), Restore());
    EXPECT_EQ(f.Folder(), home);
    // The hidden .local folder must appear in the folder list, or this walk stops at its first
    // step.
    for (const char* step : {".local", "share", "mirukano", "samples"}) ASSERT_TRUE(Open(f, QLatin1String(step))) << step;
    EXPECT_EQ(f.Folder(), samples);
    SelectAll(f);
    f.cmdSelect_Click();
    messages.clear();
    f.cmdCoupling_Click();
    EXPECT_TRUE(ShownOnly(19810));
    EXPECT_TRUE(std::filesystem::exists((samples + QStringLiteral("/SC001.FDT")).toStdString()));
  }
  frmFileCoupling next(nullptr, Off(), Restore());
  // Both this dialog and the shared file dialog now start where the files were picked, not at the
  // remembered home folder.
  EXPECT_EQ(next.Folder(), samples);
  EXPECT_EQ(platform::FileDialogFolder(), samples);
}

TEST_F(CouplingDialogTest, TimerIsRestoredOnEveryWayOut) {
  {
    frmFileCoupling f(nullptr, Off(), Restore());
    // Rejecting restores the callback at once, and destroying the dialog afterwards must not
    // restore it a second time.
    f.reject();
    EXPECT_EQ(restores, 1);
  }
  EXPECT_EQ(restores, 1);  // once, not again when it goes
  {
    frmFileCoupling f(nullptr, Off(), Restore());
    f.close();
  }
  EXPECT_EQ(restores, 2);
  { frmFileCoupling f(nullptr, Off(), Restore()); }
  EXPECT_EQ(restores, 3);
  // One off call per dialog built, matching the three restores.
  EXPECT_EQ(offs, 3);
}

}  // namespace
