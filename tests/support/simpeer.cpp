/*
 * Drives the recorder simulator process, plus a socat pair for RTU, and parses the simulator's
 * standard output. Pump is the only reader: it appends new output, moves complete "rx " lines into
 * requests_, and leaves all other text in out_. StartSim finds its ready line there, and Command
 * takes its one-line answer from it. Stop kills both processes and clears the buffers, and each
 * Start calls it first, so a peer can be restarted.
 */
#include "support/simpeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace zvtest {
namespace {
// SIGTERM first, then SIGKILL after 2 seconds without an exit; the QProcess is dropped either way.
void Kill(std::unique_ptr<QProcess>& p) {
  if (!p) return;
  if (p->state() != QProcess::NotRunning) {
    const qint64 pid = p->processId();
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (!p->waitForFinished(2000)) {
      if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
      p->waitForFinished(2000);
    }
  }
  p.reset();
}
}  // namespace

void SimPeer::Pump(int ms) {
  if (!sim_) return;
  sim_->waitForReadyRead(ms);
  out_.append(sim_->readAllStandardOutput());
  QByteArray rest;
  // Request lines go to their list at once; other lines wait for a reader.
  QList<QByteArray> lines = out_.split('\n');
  // The piece after the last newline is an incomplete line, or empty, and stays buffered for the
  // next read.
  rest = lines.takeLast();
  QByteArray keep;
  for (const QByteArray& l : lines) {
    if (l.startsWith("rx ")) requests_ << QString::fromLatin1(l.mid(7));
    else keep += l + '\n';
  }
  out_ = keep + rest;
}

bool SimPeer::StartSim(QStringList args, const QString& readyPrefix) {
  sim_ = std::make_unique<QProcess>();
  sim_->setProcessChannelMode(QProcess::SeparateChannels);
  args << QStringLiteral("--log-requests");
  sim_->start(QStringLiteral(ZV_RECSIM_BINARY), args);
  if (!sim_->waitForStarted(5000)) return false;
  QDeadlineTimer dl(10000);
  while (!dl.hasExpired()) {
    Pump(100);
    const int at = out_.indexOf(readyPrefix.toLatin1());
    if (at >= 0) {
      const int end = out_.indexOf('\n', at);
      // The ready prefix is there but its line is not complete yet; keep reading.
      if (end < 0) continue;
      const QString line = QString::fromLatin1(out_.mid(at, end - at));
      out_.remove(at, end - at + 1);
      // For TCP, the port is the third space-separated word of the ready line.
      if (readyPrefix.startsWith(QLatin1String("tcp"))) port_ = line.section(QLatin1Char(' '), 2, 2).toInt();
      return true;
    }
    if (sim_->state() == QProcess::NotRunning) return false;
  }
  return false;
}

bool SimPeer::StartTcp(int family, const QStringList& extraArgs) {
  Stop();
  QStringList args{QStringLiteral("--family"), QString::number(family), QStringLiteral("--tcp"),
                   QStringLiteral("127.0.0.1:0")};
  return StartSim(args + extraArgs, QStringLiteral("tcp "));
}

bool SimPeer::StartRtu(int family, const QStringList& extraArgs) {
  Stop();
  if (!dir_.isValid()) return false;
  const QString a = dir_.filePath(QStringLiteral("sim")), b = dir_.filePath(QStringLiteral("viewer"));
  socat_ = std::make_unique<QProcess>();
  socat_->start(QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
  if (!socat_->waitForStarted(5000)) return false;
  QDeadlineTimer dl(10000);
  // socat creates the two links some time after it starts; poll every 20 ms for up to 10 seconds,
  // stopping early if socat exits.
  while (!(QFileInfo::exists(a) && QFileInfo::exists(b))) {
    if (dl.hasExpired() || socat_->state() == QProcess::NotRunning) return false;
    QThread::msleep(20);
  }
  device_ = b;
  QStringList args{QStringLiteral("--family"), QString::number(family), QStringLiteral("--rtu"), a};
  return StartSim(args + extraArgs, QStringLiteral("rtu "));
}

bool SimPeer::HaveSocat() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

void SimPeer::Stop() {
  Kill(sim_);
  Kill(socat_);
  out_.clear();
  requests_.clear();
  port_ = 0;
}

bool SimPeer::Command(const QString& line) {
  if (!sim_) return false;
  sim_->write((line + QLatin1Char('\n')).toUtf8());
  sim_->waitForBytesWritten(2000);
  QDeadlineTimer dl(5000);
  while (!dl.hasExpired()) {
    // Request lines were already taken out by Pump, so the first complete line left is the answer;
    // anything other than exactly "ok", or 5 seconds without a line, gives false.
    Pump(50);
    const int nl = out_.indexOf('\n');
    if (nl >= 0) {
      const QByteArray l = out_.left(nl);
      out_.remove(0, nl + 1);
      return l == "ok";
    }
  }
  return false;
}

QStringList SimPeer::TakeRequests() {
  // The simulator logs a request before it answers; let the last lines come.
  for (int i = 0; i < 5; ++i) Pump(40);
  QStringList r;
  r.swap(requests_);
  return r;
}

}  // namespace zvtest
