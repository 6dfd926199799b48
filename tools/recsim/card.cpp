/*
 * Serves record files from a folder through a register mailbox, one command at a time. OnWrite
 * takes the command from the written holding block and echoes it into the status register. Later
 * status reads count down busyPolls, then let Run carry the command out: it fills the input window
 * and writes a status of 0, 254 or 255. Run lists the folder ten names a page, opens a file by
 * name through Serve, which keeps header, records and event bytes in open_, and hands them out in
 * 1000-byte chunks.
 */
#include "card.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"

namespace fs = std::filesystem;

namespace recsim {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Matches, in any letter case, a name of 6 to 12 characters that starts with S and ends in .FDT;
// names starting with A or F are left out of the listing.
bool IsMeasName(const std::string& name) {
  const std::string u = Upper(name);
  return u.size() >= 6 && u.size() <= 12 && u[0] == 'S' && u.substr(u.size() - 4) == ".FDT";
}

// Reads a right-aligned decimal field of len bytes: spaces are skipped, so " 4" gives 4; any other
// non-digit gives -1; an all-blank field, or one past the end of s, gives 0.
int Digits(const std::string& s, std::size_t pos, std::size_t len) {
  int v = 0;
  bool any = false;
  for (std::size_t i = pos; i < pos + len && i < s.size(); ++i) {
    if (s[i] == ' ') continue;
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
    any = true;
  }
  return any ? v : 0;
}

void Put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// Window registers from bytes, two a register, the low byte first.
void Fill(std::vector<std::uint16_t>& input, int w, const std::string& bytes, std::size_t from, std::size_t n) {
  // Always writes 500 registers (1000 bytes) from register w on, so input must hold w+500 entries;
  // bytes past from+n or past the string read as zero. With n=3 over "ABC": 0x4241, 0x0043, then
  // zeros.
  for (std::size_t i = 0; i < 500; ++i) {
    const std::size_t a = from + 2 * i, b = a + 1;
    const auto lo = static_cast<std::uint8_t>(a < from + n && a < bytes.size() ? bytes[a] : 0);
    const auto hi = static_cast<std::uint8_t>(b < from + n && b < bytes.size() ? bytes[b] : 0);
    input[static_cast<std::size_t>(w) + i] = static_cast<std::uint16_t>(lo | hi << 8);
  }
}

}  // namespace

bool Card::Serve(const std::string& measPath, Served& out) {
  const std::string f = ReadAll(measPath);
  out = Served{};
  if (f.size() < 108) return false;
  const std::string name = fs::path(measPath).filename().string();
  // The event file has the same name with its first letter replaced by A, so S0001.FDT pairs with
  // A0001.FDT; without one, events stays empty.
  const fs::path ev = fs::path(measPath).parent_path() / ("A" + name.substr(1));
  if (fs::exists(ev)) out.events = ReadAll(ev.string());
  // A zero byte at offset 102 marks a binary header. Analog channels are counted at byte 103 and
  // digital inputs at byte 106. Byte 107 gives 8 groups only when it is exactly 8, else 4.
  if (f[102] == 0) {
    const int analog = static_cast<unsigned char>(f[103]), dis = static_cast<unsigned char>(f[106]);
    const int groups = static_cast<unsigned char>(f[107]) == 8 ? 8 : 4;
    // 108 fixed bytes, 56 per channel, 24 per digital input, 26 per group and 2 more: 4 channels,
    // 2 inputs and 8 groups give 108+224+48+208+2 = 590.
    const std::size_t start = 108 + 56 * analog + 24 * dis + 26 * groups + 2;
    std::int64_t size = 4;
    // A 4-byte time, then 4 bytes for each channel whose byte 30 in its block is zero and 2
    // otherwise, then one 2-byte word for all inputs: 4+16+2 = 22 for four such channels.
    for (int k = 0; k < analog; ++k) size += f[108 + 56 * k + 30] == 0 ? 4 : 2;
    if (dis > 0) size += 2;
    if (f.size() < start) return false;
    out.header = f.substr(0, start);
    out.recordSize = size;
    for (std::size_t p = start; p + size <= f.size(); p += size) out.records.push_back(f.substr(p, size));
    return true;
  }
  // A text file: its header as it stands, its record lines as binary records.
  const int analog = Digits(f, 102, 2);
  const int dis = f.size() > 110 && f[110] == ',' ? Digits(f, 111, 2) : 0;
  const int gc = Digits(f, 114, 10);
  const int groups = gc == 8 ? 8 : 4;
  if (analog < 0 || dis < 0) return false;
  std::vector<int> kind(analog), dec(analog), diNo(dis), diKind(dis);
  int values = 0;
  std::int64_t size = 4;
  for (int k = 0; k < analog; ++k) {
    const std::size_t line = 136 + 135 * static_cast<std::size_t>(k);
    kind[k] = Digits(f, line + 52, 1);
    dec[k] = Digits(f, line + 80, 1);
    values += kind[k] == 0 ? 2 : 1;
    size += kind[k] == 0 ? 4 : 2;
  }
  for (int j = 0; j < dis; ++j) {
    const std::size_t line = 136 + 135 * static_cast<std::size_t>(analog) + 44 * static_cast<std::size_t>(j);
    diNo[j] = Digits(f, line + 2, 2);
    diKind[j] = Digits(f, line + 41, 1);
    values += diKind[j] == 0 ? 2 : 1;
  }
  if (dis > 0) size += 2;
  // 21 bytes plus 8 per value: 4 channels and 2 inputs, all of kind 0, give 12 values and 21+96 =
  // 117 bytes.
  const std::size_t lineLen = 21 + 8 * static_cast<std::size_t>(values);
  // The header kept runs through the 51-byte group lines and one line length more; record lines
  // are parsed only after it.
  const std::size_t start = 136 + 135 * analog + 44 * dis + 51 * groups + lineLen;
  if (f.size() < start) return false;
  out.header = f.substr(0, start);
  out.recordSize = size;
  for (std::size_t p = start; p + lineLen <= f.size(); p += lineLen) {
    const std::string l = f.substr(p, lineLen);
    auto num = [&](std::size_t at, std::size_t n) { return std::stoi(l.substr(at, n)); };
    const std::int64_t t =
        platform::SecondsFromParts(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2));
    std::string rec;
    for (int b = 0; b < 4; ++b) rec += static_cast<char>((t >> (8 * b)) & 0xFF);
    std::size_t at = 19;
    auto next = [&] {
      const std::string v = l.substr(at + 1, 7);
      at += 8;
      return v;
    };
    for (int k = 0; k < analog; ++k)
      for (int v = 0; v < (kind[k] == 0 ? 2 : 1); ++v) {
        std::string text = next();
        // Removing the decimal point turns the shown digits into the raw integer: " 012.34"
        // becomes 1234.
        text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
        Put16(rec, std::stoi(text));
      }
    int word = 0;
    for (int j = 0; j < dis; ++j) {
      const int n = diNo[j];
      // Digital input n owns bits 2n-2 and 2n-1 of the shared word, the second only for kind 0:
      // input 2 sets bits 2 and 3.
      if (std::stoi(next()) != 0) word |= 1 << (2 * n - 2);
      if (diKind[j] == 0 && std::stoi(next()) != 0) word |= 1 << (2 * n - 1);
    }
    if (dis > 0) Put16(rec, word);
    out.records.push_back(rec);
  }
  return true;
}

std::vector<std::string> Card::List() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && IsMeasName(e.path().filename().string())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// busyLeft_ restarts at busyPolls and pending_ is overwritten, so a new command replaces one still
// pending.
void Card::OnWrite(std::vector<std::uint16_t>& holding, std::vector<std::uint16_t>& input, const MailboxLayout& m) {
  pending_ = holding[static_cast<std::size_t>(m.q + m.cntl)];
  busyLeft_ = busyPolls;
  // The command register reads back as the command while the recorder works.
  holding[static_cast<std::size_t>(m.q + 6)] = static_cast<std::uint16_t>(pending_);
}

void Card::OnStatusRead(std::vector<std::uint16_t>& holding, std::vector<std::uint16_t>& input,
                        const MailboxLayout& m) {
  // With no command, or with stuck set, the status register keeps its value, so a stuck card goes
  // on echoing the command.
  if (pending_ == 0 || stuck) return;
  if (busyLeft_ > 0) {
    --busyLeft_;
    return;
  }
  Run(holding, input, m);
  pending_ = 0;
}

// Status 255 means no card folder. 254 means an unknown command, a file not found, no file open or
// an index past the list. 0 means the answer is in the input window.
void Card::Run(std::vector<std::uint16_t>& holding, std::vector<std::uint16_t>& input, const MailboxLayout& m) {
  auto status = [&](int s) { holding[static_cast<std::size_t>(m.q + 6)] = static_cast<std::uint16_t>(s); };
  if (folder.empty()) return status(255);
  const std::int64_t index = holding[static_cast<std::size_t>(m.q + m.indx)] |
                             static_cast<std::int64_t>(holding[static_cast<std::size_t>(m.q + m.indx + 1)]) << 16;
  const std::size_t w = static_cast<std::size_t>(m.w);
  switch (pending_) {
    case 1: {
      const auto names = List();
      // Index 0 on an empty folder is no error and answers a count of 0; with 23 files, index 20
      // answers 3 entries.
      if (index > 0 && index >= static_cast<std::int64_t>(names.size())) return status(254);
      const int n = static_cast<int>(std::min<std::int64_t>(10, static_cast<std::int64_t>(names.size()) - index));
      std::fill(input.begin() + static_cast<std::ptrdiff_t>(w), input.begin() + static_cast<std::ptrdiff_t>(w) + 82, 0);
      input[w] = static_cast<std::uint16_t>(std::max(n, 0));
      for (int i = 0; i < n; ++i) {
        const std::string& file = names[static_cast<std::size_t>(index + i)];
        std::string base = file.substr(0, file.size() - 4);
        base.resize(8, ' ');
        const fs::path p = fs::path(folder) / file;
        const auto size = static_cast<std::int64_t>(fs::file_size(p));
        // The file clock's epoch is unspecified, so the time is moved onto the system clock by the
        // gap between both clocks' current times.
        const auto mtime = std::chrono::duration_cast<std::chrono::seconds>(
                               fs::last_write_time(p).time_since_epoch() -
                               fs::file_time_type::clock::now().time_since_epoch() +
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        const std::size_t e = w + 2 + 8 * static_cast<std::size_t>(i);
        for (int r = 0; r < 4; ++r)
          input[e + r] = static_cast<std::uint16_t>(static_cast<unsigned char>(base[2 * r]) |
                                                    static_cast<unsigned char>(base[2 * r + 1]) << 8);
        input[e + 4] = static_cast<std::uint16_t>(mtime & 0xFFFF);
        input[e + 5] = static_cast<std::uint16_t>((mtime >> 16) & 0xFFFF);
        input[e + 6] = static_cast<std::uint16_t>(size & 0xFFFF);
        input[e + 7] = static_cast<std::uint16_t>((size >> 16) & 0xFFFF);
      }
      return status(0);
    }
    case 2: {
      std::string name;
      for (int r = 0; r < 4; ++r) {
        const std::uint16_t v = holding[static_cast<std::size_t>(m.q + m.file + r)];
        name += static_cast<char>(v & 0xFF);
        name += static_cast<char>(v >> 8);
      }
      while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
      // Cleared before the search, so a failed open also closes the file opened before.
      isOpen_ = false;
      for (const auto& file : List())
        if (Upper(file) == Upper(name + ".FDT")) isOpen_ = Serve((fs::path(folder) / file).string(), open_);
      if (!isOpen_) return status(254);
      const auto count = static_cast<std::int64_t>(open_.records.size());
      const auto ev = static_cast<std::int64_t>(open_.events.size());
      input[w] = static_cast<std::uint16_t>(open_.header.size());
      input[w + 1] = static_cast<std::uint16_t>(count & 0xFFFF);
      input[w + 2] = static_cast<std::uint16_t>(count >> 16);
      input[w + 3] = static_cast<std::uint16_t>(open_.recordSize);
      input[w + 4] = static_cast<std::uint16_t>(ev & 0xFFFF);
      input[w + 5] = static_cast<std::uint16_t>(ev >> 16);
      return status(0);
    }
    case 3:
    case 5: {
      if (!isOpen_) return status(254);
      // Only the index's low word counts: chunk k covers bytes 1000k to 1000k+999, and a chunk
      // past the end reads as zeros.
      const std::int64_t chunk = index & 0xFFFF;
      const std::string& bytes = pending_ == 3 ? open_.header : open_.events;
      Fill(input, m.w, bytes, static_cast<std::size_t>(chunk * 1000), 1000);
      return status(0);
    }
    case 4: {
      if (!isOpen_) return status(254);
      std::string bytes;
      // Here the index is a record number: as many whole records as fit in 1000 bytes are sent, 45
      // of 22 bytes giving 990, and the rest of the window is zero.
      const std::int64_t per = open_.recordSize > 0 ? 1000 / open_.recordSize : 0;
      for (std::int64_t r = index; r < index + per && r < static_cast<std::int64_t>(open_.records.size()); ++r)
        bytes += open_.records[static_cast<std::size_t>(r)];
      Fill(input, m.w, bytes, 0, bytes.size());
      return status(0);
    }
    default:
      return status(254);
  }
}

}  // namespace recsim
