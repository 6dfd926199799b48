/*
 * Holds the shared helpers of the link tests and the FakeRecorder's behaviour. Attach installs a
 * FakeLine whose script sends every request to Answer. Answer serves MODBUS function 16 writes and
 * reads from the holding and input tables, after first using up any injected silences or
 * exceptions. A write starting at the mailbox address, and a function-3 read of it, are passed to
 * the simulated card, so a file transfer can run through the registers. FillSettings and SetSample
 * place a 30-channel recorder's settings and a poll sample at addresses found through At, so the
 * register map must be loaded first.
 */
#include "link/fakerecorder.h"

#include "core/state.h"
#include "link/regmap.h"

namespace linktest {

// The port arrays are indexed 1 and 2.
void SetPortSettings(const char* parity) {
  for (int p = 1; p <= 2; ++p) {
    core::ComBaud[p] = 19200;
    core::ComDataBits[p] = 8;
    core::ComParity[p] = parity;
    core::ComStopBits[p] = 1;
  }
  core::ComPortNo = 1;
}

void LogMessages(std::vector<QString>& shown, std::deque<platform::MsgResult>& answers, platform::MsgResult yesNo) {
  // The handler holds `shown` and `answers` by reference, so both must outlive it until the
  // handler is cleared.
  platform::SetMsgBoxHandler([&shown, &answers, yesNo](const QString& t, int buttons, const QString&) {
    shown.push_back(t);
    if (answers.empty()) return buttons == platform::vbYesNo ? yesNo : platform::vbOK;
    const platform::MsgResult a = answers.front();
    answers.pop_front();
    return a;
  });
}

std::int64_t Le(const std::string& b, std::size_t at, int n) {
  std::int64_t v = 0;
  // Bytes are taken from the last one down, so the first byte is the lowest: 0xFB, 0xFF gives
  // 0xFFFB = 65531, which the next line turns into -5.
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  // Only a 2-byte field is read signed; a 4-byte field such as a time stays unsigned.
  if (n == 2 && v >= 32768) v -= 65536;
  return v;
}

std::string CardTextFile(const zvtest::MeasDesc& d) {
  std::string bytes = zvtest::MeasHeaderBytes(d, zvtest::Encoding::TextDi);
  for (const auto& r : d.records) {
    std::string line = zvtest::MeasRecordBytes(d, zvtest::Encoding::TextDi, r);
    // Bytes 5 and 8 are the tens digits of month and day in "yyyy/mm/dd"; only a zero is blanked,
    // so "05/07" becomes " 5/ 7" while "12/17" stays.
    if (line[5] == '0') line[5] = ' ';
    if (line[8] == '0') line[8] = ' ';
    bytes += line;
  }
  return bytes;
}

FakeLine* FakeRecorder::Attach() {
  auto l = std::make_unique<FakeLine>();
  FakeLine* line = l.get();
  line->script = [this](int, const reclink::Bytes& q) { return Answer(q); };
  // The mailbox where the map puts it.
  mailbox.q = reclink::GetRegAddress("Q  ", "    ") - 40001;
  mailbox.len = reclink::CurRegBlockRegs;
  mailbox.indx = reclink::GetRegAddress("Q  ", "INDX");
  mailbox.file = reclink::GetRegAddress("Q  ", "FILE");
  mailbox.cntl = reclink::GetRegAddress("Q  ", "CNTL");
  mailbox.w = reclink::GetRegAddress("W  ", "    ") - 30001;
  onWrite = [this](int addr, int) {
    // Only a write that starts at the mailbox address reaches the card.
    if (addr == mailbox.q) card.OnWrite(holding, input, mailbox);
  };
  beforeRead = [this](int fn, int addr, int) {
    // The card can update its status registers before a function-3 read of the mailbox copies them
    // out.
    if (fn == 3 && addr == mailbox.q) card.OnStatusRead(holding, input, mailbox);
  };
  // The link takes ownership of the line; the returned pointer stays valid until SetSerialLine
  // replaces it.
  reclink::SetSerialLine(std::move(l));
  return line;
}

FakeLine::Reply FakeRecorder::Answer(const reclink::Bytes& q) {
  // Silences are used up before exceptions, and a silent request changes no register.
  if (silences > 0) {
    --silences;
    return {};
  }
  // Function is byte 1; start and count are big-endian in bytes 2-3 and 4-5.
  const int fn = q[1], addr = q[2] << 8 | q[3], count = q[4] << 8 | q[5];
  if (exceptions > 0) {
    --exceptions;
    // The exception answer is the function with its high bit set and exception code 2.
    return {{WithCrc({q[0], static_cast<std::uint8_t>(fn | 0x80), 2})}};
  }
  if (fn == 16) {
    // Data starts at byte 7, after the byte count in byte 6. Each word is high byte first, and the
    // answer echoes start and count.
    for (int i = 0; i < count; ++i) holding[addr + i] = static_cast<std::uint16_t>(q[7 + 2 * i] << 8 | q[8 + 2 * i]);
    if (onWrite) onWrite(addr, count);
    return {{WithCrc({q[0], 16, q[2], q[3], q[4], q[5]})}};
  }
  if (beforeRead) beforeRead(fn, addr, count);
  // Function 4 reads the input table; any other function reads the holding table.
  const auto& table = fn == 4 ? input : holding;
  return {{ReadAnswer(q, std::vector<std::uint16_t>(table.begin() + addr, table.begin() + addr + count))}};
}

void FakeRecorder::Text(int n, const std::string& bytes, int size) {
  for (int i = 0; i < size; i += 2) {
    // Two characters go to each register, the first in the low byte, padded with blanks up to
    // `size` bytes. "U1" with size 8 gives 'U' | '1' << 8, then three registers of blank pairs.
    const auto lo = static_cast<std::uint8_t>(i < static_cast<int>(bytes.size()) ? bytes[i] : ' ');
    const auto hi = static_cast<std::uint8_t>(i + 1 < static_cast<int>(bytes.size()) ? bytes[i + 1] : ' ');
    Reg(n + i / 2) = static_cast<std::uint16_t>(lo | hi << 8);
  }
}

int FakeRecorder::At(const char* group, const char* entry, int block) {
  const int base = reclink::GetRegAddress(group, "    ");
  const int regs = reclink::CurRegBlockRegs;
  // For example, block 3 of a group is base + 2 × CurRegBlockRegs + the entry's offset; the entry
  // "    " means the block's first register.
  return base + (block - 1) * regs + (std::string(entry) == "    " ? 0 : reclink::GetRegAddress(group, entry));
}

void FakeRecorder::FillSettings() {
  for (int u = 1; u <= 12; ++u) Text(At("U  ", "UNIT", u), "U" + std::to_string(u), 8);
  Text(At("P  ", "PILC"), "REC-MODEL", 32);
  Text(At("P  ", "SNO."), "SN0001", 16);
  Text(At("P  ", "PVER"), "V2.01", 12);
  for (int k = 1; k <= 30; ++k) {
    Text(At("C  ", "TAG ", k), "TAG" + std::to_string(k), 8);
    // Colours cycle through 1..14.
    Reg(At("C  ", "COLR", k)) = static_cast<std::uint16_t>(1 + (k - 1) % 14);
    Reg(At("C  ", "POIN", k)) = 1;
    Reg(At("C  ", "RMIN", k)) = 0;
    Reg(At("C  ", "RMAX", k)) = 1000;
    Reg(At("C  ", "UNIT", k)) = static_cast<std::uint16_t>(k == 1 ? 156 : 1);
    Reg(At("C  ", "TYPE", k)) = 1;
    Reg(At("C  ", "DSPM", k)) = 1;
    for (int j = 1; j <= 4; ++j) {
      const std::string n = std::to_string(j);
      Reg(At("A  ", ("A" + n + "TY").c_str(), k)) = static_cast<std::uint16_t>(j);
      Reg(At("A  ", ("A" + n + "HC").c_str(), k)) = 1;
      // Alarm j of each channel gets type j and value 100 × j, so alarm 2 holds 200.
      Reg(At("A  ", ("A" + n + "VL").c_str(), k)) = static_cast<std::uint16_t>(100 * j);
    }
  }
  for (int d = 1; d <= 5; ++d) {
    Text(At("I  ", "DTAG", d), "DI" + std::to_string(d), 8);
    Reg(At("I  ", "DCOL", d)) = 2;
    Reg(At("I  ", "DRMN", d)) = 0;
    Reg(At("I  ", "DRMX", d)) = 1;
    Reg(At("I  ", "DREM", d)) = 1;
  }
  for (int g = 1; g <= 4; ++g) {
    Text(At("G  ", "GNEM", g), "GROUP" + std::to_string(g), 16);
    for (int m = 1; m <= 10; ++m) {
      // Entry names run GC01 to GC09, then GC10.
      const std::string e = m < 10 ? "GC0" + std::to_string(m) : "GC10";
      const int ch = (g - 1) * 10 + m;
      // Groups 1 to 3 hold channels (g−1)×10+m; group 4 holds input numbers 129 to 133 in its
      // first five places and 0 in the rest.
      Reg(At("G  ", e.c_str(), g)) = static_cast<std::uint16_t>(g == 4 ? (m <= 5 ? 128 + m : 0) : ch);
    }
  }
}

void FakeRecorder::SetSample(std::int64_t time, int diWord, const std::vector<std::uint16_t>& alarmWords,
                             const std::vector<int>& raw) {
  const int t = At("V  ", "GTIM");
  // The time is split low word first, then high word.
  Reg(t) = static_cast<std::uint16_t>(time & 0xFFFF);
  Reg(t + 1) = static_cast<std::uint16_t>((time >> 16) & 0xFFFF);
  Reg(At("V  ", "DIB ")) = static_cast<std::uint16_t>(diWord);
  // Alarm words and channel values past the given vectors are written as 0; a negative value is
  // stored as its 16-bit pattern, so -5 becomes 65531.
  for (int r = 0; r < 8; ++r) Reg(At("V  ", "ALMB") + r) = r < static_cast<int>(alarmWords.size()) ? alarmWords[r] : 0;
  for (int k = 0; k < 30; ++k)
    Reg(At("V  ", "PV  ") + k) = static_cast<std::uint16_t>(k < static_cast<int>(raw.size()) ? raw[k] : 0);
}

}  // namespace linktest
