/*
 * Runs one exchange with the recorder's mailbox. The command block is written with one write
 * request and then read back until its status register reports done, refused or end of list.
 * Answer data comes from the input-register window in 50-register slices. Every stop goes through
 * Stop, which clears ComFileContinue, the same flag the loops test for Cancel.
 */
#include "link/mailbox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "core/uitext.h"
#include "link/comm.h"
#include "link/state.h"
#include "platform/msgbox.h"

namespace reclink {
namespace {

void Message(int id) { platform::MsgBox(core::UiText(id), platform::vbOKOnly); }

MailboxResult Stop(int messageId = 0) {
  if (messageId) Message(messageId);
  ComFileContinue = false;
  return MailboxResult::Stopped;
}

// A short breath between two "busy" answers, in which the event queue runs.
void PollPause() {
  // A local event loop is used rather than a sleep, so queued window events are handled during the
  // 20 ms.
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

// Keeps the low 16 bits as two's complement: 40000 gives -25536, and 0x1FFFF gives -1.
std::int32_t GetSigned16(std::int64_t value) {
  const std::int64_t v = value & 0xFFFF;
  return static_cast<std::int32_t>(v < 32768 ? v : v - 65536);
}

MailboxRegs GetMailboxRegs() {
  MailboxRegs r;
  r.qStart = GetRegAddress("Q  ", "    ") - 40001;
  r.len = CurRegBlockRegs;
  r.indx = GetRegAddress("Q  ", "INDX");
  r.file = GetRegAddress("Q  ", "FILE");
  r.cntl = GetRegAddress("Q  ", "CNTL");
  return r;
}

std::int32_t GetWindowBase() { return GetRegAddress("W  ", "    ") - 30001; }

const std::vector<RegNeed>& MailboxRegNeeds() {
  static const std::vector<RegNeed> needs = {{"Q  ", "    "}, {"Q  ", "INDX"}, {"Q  ", "FILE"},
                                             {"Q  ", "CNTL"}, {"W  ", "    "}, {"W  ", "WBUF"}};
  return needs;
}

MailboxResult FuncMailboxStep(MailboxCaller who, std::int16_t command, std::int64_t index, IndexWrite how) {
  const MailboxRegs q = GetMailboxRegs();
  // The status is read back at offset 6; the index and the name must fit.
  if (q.len < 7 || q.len > 123 || q.indx + 1 >= q.len || q.file + 3 >= q.len || q.cntl >= q.len)
    return Stop(18911);
  // With LowOnly, SendReg[indx + 1] keeps whatever it held.
  SendReg[q.indx] = GetSigned16(index);
  if (how == IndexWrite::Both) SendReg[q.indx + 1] = GetSigned16(index >> 16);
  if (how == IndexWrite::LowAndZero) SendReg[q.indx + 1] = 0;
  SendReg[q.cntl] = command;
  // The last argument matches the answer length CheckAnswer expects: 8 here for a function-16
  // echo, and for a register read 5 + 2 * len below, or 105 for 50 registers.
  if (FuncComTransact(4, q.qStart, q.len, 3, 8) != kComOk) return Stop(18900);

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(MailboxTimeoutMs);
  for (bool first = true;; first = false) {
    // Cancel is heard before every poll, whoever polls.
    QCoreApplication::processEvents();
    if (!ComFileContinue) return Stop();
    // The deadline and the pause apply from the second poll on, so a step always polls at least
    // once; a status other than 0, 254 or 255 counts as busy and loops again.
    if (!first) {
      if (Clock::now() >= deadline) return Stop(18917);
      PollPause();
      if (!ComFileContinue) return Stop();
    }
    const std::int16_t st = FuncComTransact(1, q.qStart, q.len, 3, 5 + 2 * q.len);
    if (st != kComOk) {
      if (!ComFileContinue) return Stop();
      // On Open the user decides: Yes stops without another message, and any other answer polls
      // again, still bound by the deadline.
      if (who == MailboxCaller::Open) {
        if (FuncComErrMsg(st) == platform::vbYes) return Stop();
        continue;
      }
      return Stop(18900);
    }
    const std::int32_t status = RecvReg[6];
    if (status == 0) return MailboxResult::Done;
    if (status == 255) return Stop(18901);
    if (status == 254) {
      if (who == MailboxCaller::ListStart) return Stop(18905);
      if (who == MailboxCaller::ListNext) {
        ComFileContinue = false;
        return MailboxResult::EndOfList;
      }
      return Stop(18901);
    }
  }
}

bool FuncWindowChunkRead(std::int32_t start, std::vector<std::uint8_t>& dest, std::int64_t& pos, std::int64_t full) {
  full = std::min<std::int64_t>(full, static_cast<std::int64_t>(dest.size()));
  // Each call moves at most 10 × 50 registers, 1000 bytes, and pos carries on across calls; when
  // full is odd, the last register's high byte is dropped.
  for (int r = 0; r < 10 && pos < full; ++r) {
    if (!ComFileContinue) return false;  // Cancel, heard before the next read
    if (FuncComTransact(2, start + 50 * r, 50, 3, 105) != kComOk) {
      Message(18900);
      return false;
    }
    for (int i = 0; i < 50; ++i) {
      const auto w = static_cast<std::uint16_t>(RecvReg[i]);
      if (pos < full) dest[static_cast<std::size_t>(pos++)] = static_cast<std::uint8_t>(w & 0xFF);
      if (pos < full) dest[static_cast<std::size_t>(pos++)] = static_cast<std::uint8_t>(w >> 8);
    }
  }
  return true;
}

}  // namespace reclink
