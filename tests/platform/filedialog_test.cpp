// Where the file dialogs start.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/appdir.h"
#include "platform/filedialog.h"
#include "platform/userstore.h"

namespace {

// The folder a file was last chosen from, kept in the per-user store; at
// first, after a cancel and when that folder is gone, the program folder.
TEST(FileDialog, StartsWhereAFileWasLastChosen) {
  QTemporaryDir app, store, otherStore, files;
  ASSERT_TRUE(app.isValid() && store.isValid() && otherStore.isValid() && files.isValid());
  platform::SetAppPathForTest(app.path().toStdString());
  platform::SetUserStoreFolderForTest(store.path());
  const QString rec = files.path() + QStringLiteral("/rec");
  ASSERT_TRUE(QDir().mkpath(rec));

  QStringList starts;
  std::optional<QString> answer;
  platform::SetFileDialogHandler([&](const platform::FileDialogRequest& r) {
    starts << r.folder;
    return answer;
  });
  platform::FileDialogRequest req;
  req.patterns = QStringLiteral("S*.FDT");
  auto show = [&](std::optional<QString> a) {
    answer = std::move(a);
    return platform::ShowFileDialog(nullptr, req);
  };
  EXPECT_FALSE(show(std::nullopt));                    // first start, cancelled
  EXPECT_TRUE(show(rec + QStringLiteral("/S0001.FDT")));  // still the program folder
  EXPECT_FALSE(show(std::nullopt));                    // a cancel forgets nothing
  // Another user's store knows nothing of it; this user's does after a restart.
  platform::SetUserStoreFolderForTest(otherStore.path());
  show(std::nullopt);
  platform::SetUserStoreFolderForTest(store.path());
  show(std::nullopt);
  ASSERT_TRUE(QDir(rec).removeRecursively());
  show(std::nullopt);
  EXPECT_EQ(starts, (QStringList{app.path(), app.path(), rec, app.path(), rec, app.path()}));
  platform::SetFileDialogHandler({});
}

}  // namespace
