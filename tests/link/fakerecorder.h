#pragma once
// A recorder in the test process: holding and input registers answered over
// a FakeLine as a MODBUS RTU slave would, laid out by the register map.
#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/fakeline.h"
#include "platform/msgbox.h"
#include "recsim/card.h"
#include "support/recwriter.h"

namespace linktest {

// Both serial ports set to 19200 bit/s, 8 data bits, the parity word, 1
// stop bit; port 1 in use.
void SetPortSettings(const char* parity);
// Message boxes recorded into `shown` and answered from `answers`, then with
// OK, or with `yesNo` where the box asks Yes or No.
void LogMessages(std::vector<QString>& shown, std::deque<platform::MsgResult>& answers, platform::MsgResult yesNo);
// A little-endian field of n bytes at `at`; two bytes read signed.
std::int64_t Le(const std::string& b, std::size_t at, int n);

// A text record file as the recorder's card holds it: month and day of its
// records without a leading zero.
std::string CardTextFile(const zvtest::MeasDesc& d);

struct FakeRecorder {
  std::vector<std::uint16_t> holding = std::vector<std::uint16_t>(10000);
  std::vector<std::uint16_t> input = std::vector<std::uint16_t>(10000);
  // Called after a write of holding registers, and before a read.
  std::function<void(int addr, int count)> onWrite;
  std::function<void(int fn, int addr, int count)> beforeRead;
  // The memory card behind the mailbox (see Attach).
  recsim::Card card;
  recsim::MailboxLayout mailbox;
  // Answers the next n requests with an exception / not at all.
  int exceptions = 0, silences = 0;

  // Installs a line that this recorder answers; the line stays owned by the link.
  FakeLine* Attach();
  FakeLine::Reply Answer(const reclink::Bytes& q);

  // Register n of the map's numbering (4xxxx holding, 3xxxx input).
  std::uint16_t& Reg(int n) { return n >= 40001 ? holding[n - 40001] : input[n - 30001]; }
  void Text(int n, const std::string& bytes, int size);
  // The base of a group of the loaded map, plus the entry's offset in block k.
  static int At(const char* group, const char* entry, int block = 1);

  // Fills every group the settings read and the poll address with a
  // 30-channel recorder's settings.
  void FillSettings();
  // The "V  " block: time, inputs, alarm words (8), values of channels 1..30.
  void SetSample(std::int64_t time, int diWord, const std::vector<std::uint16_t>& alarmWords,
                 const std::vector<int>& raw);
};

}  // namespace linktest
