/*
 * Runs the work on a new thread while a local event loop keeps the UI thread serving events; the
 * thread's last act posts the loop's quit.
 */
#include "platform/worker.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <thread>

namespace platform {

void RunOffUiThread(const std::function<void()>& work) {
  QEventLoop loop;
  QObject context;
  std::thread t([&] {
    work();
    // The quit is queued to context, which lives on the UI thread, so it runs inside loop.exec
    // even if the work ends before exec starts.
    QMetaObject::invokeMethod(&context, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  t.join();
}

}  // namespace platform
