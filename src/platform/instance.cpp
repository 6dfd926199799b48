#include "platform/instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace platform {
namespace {
std::unique_ptr<QLockFile>& Lock() {
  static std::unique_ptr<QLockFile> lock;
  return lock;
}
}  // namespace

QString InstanceLockPath() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir + QStringLiteral("/mirukano.lock");
}

bool PrevInstance() {
  if (Lock() && Lock()->isLocked()) return false;
  auto lock = std::make_unique<QLockFile>(InstanceLockPath());
  // Never treat a live holder's lock as stale because of its age; only a lock
  // whose process has gone is taken over.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    Lock() = std::move(lock);
    return false;
  }
  return lock->error() == QLockFile::LockFailedError;
}

bool HoldsInstanceLock() { return Lock() && Lock()->isLocked(); }

void ReleaseInstanceLockForTest() { Lock().reset(); }

}  // namespace platform
