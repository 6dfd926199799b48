/*
 * Builds the Plan that the level-1 kernels follow for one file's records: which value words or
 * text fields give each channel's minimum and maximum, the byte shuffles that gather them for four
 * or sixteen channels at a time, and, for text, the eight-byte field layouts for runs of four and
 * eight fields. MakePlan checks the channel counts, numbers the values in record order (analog,
 * then the status word or digital fields), derives the field runs, passes the channel sources to
 * MakeBlocks and finally checks the record size. Every list is appended to, so p is expected to
 * start empty.
 */
#include "core/oplplan.h"

#include <algorithm>
#include <utility>

namespace core::opl {
namespace {

// Channels in point order with their first source word and whether it is a
// pair (two words) or a single value (shown as both); from `base` bytes on.
void MakeBlocks(Plan& p, const std::vector<std::pair<int, bool>>& chans, int base) {
  // Channels first .. first + n/2 - 1 as n words picked from 2n bytes: the
  // sources only grow, so each lies within 2n bytes of the first one's.
  auto make = [&](int first, int n, signed char* shuffle) {
    // Word j is a channel's minimum when even and its maximum when odd; a single repeats its one
    // word. Example: first source 6, next channel a pair at 8, so j = 2 gives word 2, bytes 4 and
    // 5.
    for (int j = 0; j < n; ++j) {
      const auto [src, pair] = chans[first + j / 2];
      const int word = src + (pair ? j % 2 : 0) - chans[first].first;
      shuffle[2 * j] = static_cast<signed char>(2 * word);
      shuffle[2 * j + 1] = static_cast<signed char>(2 * word + 1);
    }
    // The block's source in bytes, counted from base.
    return base + 2 * chans[first].first;
  };
  const int count = static_cast<int>(chans.size());
  // A Block is four channels, eight words, sixteen bytes.
  for (int c = 0; c + 4 <= count; c += 4) {
    Plan::Block blk{};
    blk.from = make(c, 8, blk.shuffle.data());
    p.blocks.push_back(blk);
  }
  if (count % 4 != 0) {
    // Example: six channels give one Block, and a tail of four words for channels 4 and 5.
    p.tailWords = 2 * (count % 4);
    p.tailBlock.from = make(count / 4 * 4, p.tailWords, p.tailBlock.shuffle.data());
  }
  // Each wide block equals four Blocks, so the 64-byte kernel resumes the narrow Blocks at four
  // times the wide count.
  for (int c = 0; c + 16 <= count; c += 16) {
    Plan::WideBlock blk{};
    blk.from = make(c, 32, blk.shuffle.data());
    p.wideBlocks.push_back(blk);
  }
}

}  // namespace

bool MakePlan(const FileRec& f, bool binary, Plan& p) {
  const int ac = f.AnalogCount, dc = f.DiCount;
  if (ac < 0 || dc < 0 || ac + dc < 1 || ac + dc > kMaxChannels) return false;
  // Entries 1 to ac are read; entry 0 is not used here.
  if (static_cast<int>(f.Channels.size()) < ac + 1) return false;
  if (dc > 0 && static_cast<int>(f.DiChannels.size()) < dc + 1) return false;
  p.channels = ac + dc;
  int idx = 0;
  for (int c = 1; c <= ac; ++c) {
    const ChannelRec& ch = f.Channels[c];
    const int n = ch.RecKind == 0 ? 2 : 1;
    (n == 2 ? p.pairs : p.singles).push_back({c - 1, idx});
    if (!binary) {
      for (int k = 0; k < n; ++k) p.fieldDecimals.push_back(ch.Decimals);
      if (ch.Decimals < 0) return false;
    }
    idx += n;
  }
  if (binary) {
    // The status word takes one index after the analog words.
    if (dc > 0) p.diWord = idx++;
    for (int d = 1; d <= dc; ++d) {
      const DiChannelRec& di = f.DiChannels[d];
      // Example: DiNo 130 gives n = 2, bits 2 and 3; a bit outside 0 to 15 gives mask 0, so that
      // input always reads 0.
      const int n = di.DiNo - 128;
      auto mask = [](int bit) { return bit >= 0 && bit <= 15 ? 1 << bit : 0; };
      const int first = mask(2 * n - 2);
      const int second = di.RecKind == 0 ? mask(2 * n - 1) : first;
      p.dis.push_back({ac + d - 1, first, second});
    }
  } else {
    for (int d = 1; d <= dc; ++d) {
      const DiChannelRec& di = f.DiChannels[d];
      if (di.RecKind == 0) {
        p.dis.push_back({ac + d - 1, idx, idx + 1});
        idx += 2;
        p.fieldDecimals.push_back(0);
        p.fieldDecimals.push_back(0);
      } else {
        p.dis.push_back({ac + d - 1, idx, idx});
        idx += 1;
        p.fieldDecimals.push_back(0);
      }
    }
  }
  p.values = idx;
  if (idx > 2 * kMaxChannels + 1) return false;
  // Example: 2 decimals drop character 4, 0 decimals drop none (-1), 7 or more mark the field as
  // not plain (-2).
  for (std::int16_t d : p.fieldDecimals) p.fieldDrop.push_back(d > 0 ? (d < 7 ? 7 - d - 1 : -2) : -1);
  if (!binary && idx >= 4) {
    // Each field's kept characters moved to the end of its eight bytes, the
    // separator left out; the last run overlaps the one before it.
    for (int first = 0; first < idx; first += 4) {
      // Example: ten fields give runs at 0, 4 and 6.
      Plan::Quad q{std::min(first, idx - 4), {}};
      bool plain = true;
      for (int k = 0; k < 4; ++k) {
        const int drop = p.fieldDrop[q.first + k];
        plain = plain && drop != -2;
        signed char* out = q.from.data() + 8 * k;
        int at = 7;
        for (int i = 6; i >= 0; --i) {
          // Two fields share each sixteen-byte lane, so sources stay within it; -1 marks a byte to
          // be zero.
          if (i != drop) out[at--] = static_cast<signed char>(8 * (k % 2) + i);
        }
        for (; at >= 0; --at) out[at] = -1;
      }
      // A run holding any -2 field is left to the one-field parser.
      if (plain) p.quads.push_back(q);
    }
  }
  if (!binary && idx >= 8) {
    for (int first = 0; first < idx; first += 8) {
      Plan::Oct o{std::min(first, idx - 8), {}, 0};
      bool plain = true;
      for (int k = 0; k < 8; ++k) {
        const int drop = p.fieldDrop[o.first + k];
        plain = plain && drop != -2;
        int at = 7;
        for (int i = 6; i >= 0; --i) {
          if (i != drop) o.from[8 * k + at--] = static_cast<signed char>(8 * k + i);
        }
        // Empty front bytes become pad bits, which the 64-byte kernel zeroes and counts as blanks.
        for (; at >= 0; --at) o.pad |= std::uint64_t{1} << (8 * k + at);
      }
      if (plain) p.octs.push_back(o);
    }
  }
  if (!binary) {
    std::vector<bool> covered(idx, false), inOcts(idx, false);
    for (const Plan::Quad& q : p.quads) std::fill_n(covered.begin() + q.first, 4, true);
    for (const Plan::Oct& o : p.octs) std::fill_n(inOcts.begin() + o.first, 8, true);
    // Fields outside every run are parsed one at a time.
    for (int fi = 0; fi < idx; ++fi) {
      if (!covered[fi]) p.loose.push_back(fi);
      if (!inOcts[fi]) p.octLoose.push_back(fi);
    }
  }
  // Sources in channel order: analog channels first, then (text) the
  // digital inputs.
  std::vector<std::pair<int, bool>> chans(static_cast<std::size_t>(binary ? ac : ac + dc));
  for (const Plan::Src& s : p.pairs) chans[s.out] = {s.src, true};
  for (const Plan::Src& s : p.singles) chans[s.out] = {s.src, false};
  if (!binary) {
    // A digital input is a pair when its two fields differ.
    for (const Plan::Di& d : p.dis) chans[d.out] = {d.a, d.b != d.a};
  }
  // Binary value words start four bytes into the record; text ones at the values buffer's start.
  MakeBlocks(p, chans, binary ? 4 : 0);
  const int covered = 4 * static_cast<int>(p.blocks.size());
  for (const Plan::Src& s : p.pairs) {
    if (s.out >= covered) p.tailPairs.push_back(s);
  }
  for (const Plan::Src& s : p.singles) {
    if (s.out >= covered) p.tailSingles.push_back(s);
  }
  for (const Plan::Di& d : p.dis) {
    if (binary) {
      // Two masks per input, in input order, tested against the status word.
      p.diMasks.push_back(static_cast<std::int16_t>(d.a));
      p.diMasks.push_back(static_cast<std::int16_t>(d.b));
    } else if (d.out >= covered) {
      p.tailDis.push_back(d);
    }
  }
  // Example: three text fields need 45 bytes; three binary words need 10.
  const std::int64_t need = binary ? 4 + 2 * std::int64_t{idx} : 21 + 8 * std::int64_t{idx};
  return f.RecSize >= need;
}

}  // namespace core::opl
