// A second start of the program ends at once and shows nothing.
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/instance.h"
#include "support/testenv.h"

namespace {

QProcessEnvironment Env(const QTemporaryDir& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
  env.insert("XDG_DATA_HOME", dir.path() + "/data");
  env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
  return env;
}

TEST(Instance, SecondStartEndsSilently) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/run"));
  QFile::setPermissions(dir.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess first;
  first.setProcessEnvironment(Env(dir));
  first.start(ZV_APP_BINARY, {});
  ASSERT_TRUE(first.waitForStarted());
  // Wait until the first instance holds its lock.
  for (int i = 0; i < 100 && !QFile::exists(dir.path() + "/run/mirukano.lock"); ++i) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(dir.path() + "/run/mirukano.lock"));

  QProcess second;
  second.setProcessEnvironment(Env(dir));
  second.start(ZV_APP_BINARY, {});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  if (!first.waitForFinished(5000)) first.kill();
  // A lock left by a process that has gone does not stop the next start.
  QProcess third;
  third.setProcessEnvironment(Env(dir));
  third.start(ZV_APP_BINARY, {});
  ASSERT_TRUE(third.waitForStarted());
  QThread::msleep(800);
  EXPECT_EQ(third.state(), QProcess::Running);
  third.kill();
  third.waitForFinished(5000);
}

}  // namespace
