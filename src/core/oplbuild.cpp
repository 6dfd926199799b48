// Building the decimated work files from the records of a measurement file.
//
// The records are read in large chunks and condensed in one pass: level 1
// gets one point per record, and every higher level folds the points of the
// level below in groups of ten as they stream past. Groups are fixed by the
// point index alone, so the chunk size does not change the result, and memory
// stays a few megabytes whatever the length of the file.
#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/oplfile.h"
#include "core/progress.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/vbnum.h"

static_assert(std::endian::native == std::endian::little, "the work files are little-endian");

namespace core {
namespace {

std::optional<std::int64_t> g_diskFreeForTest;

constexpr std::int16_t kFault = -32768;
constexpr std::size_t kReadChunkBytes = 1 << 20;    // measurement bytes per read
constexpr std::size_t kPointChunkBytes = 2 << 20;   // level-1 bytes per chunk
constexpr std::size_t kWriterBuffer = 256 << 10;

inline bool Valid(int v) { return static_cast<std::uint32_t>(v + 32766) <= 65532u; }

inline std::int16_t ValidMin2(int a, int b) {
  const bool va = Valid(a), vb = Valid(b);
  if (va && vb) return static_cast<std::int16_t>(a < b ? a : b);
  if (va) return static_cast<std::int16_t>(a);
  if (vb) return static_cast<std::int16_t>(b);
  return kFault;
}

// Where each channel's values sit in a record. For binary records the
// sources are word indexes after the time (digital inputs: bit masks of the
// status word); for text records they are field indexes.
struct Plan {
  struct Src {
    int out;  // channel position, 0-based
    int src;
  };
  struct Di {
    int out;
    int a, b;  // binary: bit masks (0 = no such bit); text: field indexes
  };
  int channels = 0;
  std::vector<Src> pairs, singles;
  std::vector<Di> dis;
  std::vector<std::int16_t> fieldDecimals;  // text: per field, -1 for a DI field
  int diWord = -1;                          // binary: word index of the status word
  int values = 0;                           // words (binary) or fields (text) per record
};

bool MakePlan(const FileRec& f, bool binary, Plan& p) {
  const int ac = f.AnalogCount, dc = f.DiCount;
  if (ac < 0 || dc < 0 || ac + dc < 1 || ac + dc > kMaxChannels) return false;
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
    if (dc > 0) p.diWord = idx++;
    for (int d = 1; d <= dc; ++d) {
      const DiChannelRec& di = f.DiChannels[d];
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
        p.fieldDecimals.push_back(-1);
        p.fieldDecimals.push_back(-1);
      } else {
        p.dis.push_back({ac + d - 1, idx, idx});
        idx += 1;
        p.fieldDecimals.push_back(-1);
      }
    }
  }
  p.values = idx;
  const std::int64_t need = binary ? 4 + 2 * std::int64_t{idx} : 21 + 8 * std::int64_t{idx};
  return f.RecSize >= need;
}

// One level-1 point from the values of a record.
template <bool Binary>
inline void Level1Point(const Plan& p, const std::int16_t* w, std::int16_t* v, OplComEl* c) {
  for (const Plan::Src& s : p.pairs) {
    const int a = w[s.src], b = w[s.src + 1];
    v[2 * s.out] = static_cast<std::int16_t>(a);
    v[2 * s.out + 1] = static_cast<std::int16_t>(b);
    const bool va = Valid(a), vb = Valid(b);
    OplComEl& e = c[s.out];
    e.Sum = (va ? a : 0) + (vb ? b : 0);
    e.Count = static_cast<int>(va) + static_cast<int>(vb);
    e.ValidMin = ValidMin2(a, b);
    e.Reserved = 0;
  }
  for (const Plan::Src& s : p.singles) {
    const int a = w[s.src];
    v[2 * s.out] = v[2 * s.out + 1] = static_cast<std::int16_t>(a);
    const bool va = Valid(a);
    OplComEl& e = c[s.out];
    e.Sum = va ? 2 * a : 0;
    e.Count = va ? 2 : 0;
    e.ValidMin = va ? static_cast<std::int16_t>(a) : kFault;
    e.Reserved = 0;
  }
  if (!p.dis.empty()) {
    const int word = Binary ? static_cast<std::uint16_t>(w[p.diWord]) : 0;
    for (const Plan::Di& d : p.dis) {
      int s1, s2;
      if constexpr (Binary) {
        s1 = (word & d.a) ? 1 : 0;
        s2 = (word & d.b) ? 1 : 0;
      } else {
        s1 = w[d.a];
        s2 = w[d.b];
      }
      v[2 * d.out] = static_cast<std::int16_t>(s1);
      v[2 * d.out + 1] = static_cast<std::int16_t>(s2);
      c[d.out] = OplComEl{0, 0, ValidMin2(s1, s2), 0};
    }
  }
}

// Folds one finer point into a coarser one.
inline void FoldPoint(int channels, std::int16_t* av, OplComEl* ac, const std::int16_t* mv,
                      const OplComEl* mc) {
  for (int ch = 0; ch < channels; ++ch) {
    const std::int16_t mn = mv[2 * ch], mx = mv[2 * ch + 1];
    if (mn != kFault && mn < av[2 * ch]) av[2 * ch] = mn;
    if (av[2 * ch + 1] == kFault || mx == kFault) {
      av[2 * ch + 1] = kFault;
    } else if (mx > av[2 * ch + 1]) {
      av[2 * ch + 1] = mx;
    }
    OplComEl& a = ac[ch];
    const OplComEl& m = mc[ch];
    a.Sum += m.Sum;
    a.Count += m.Count;
    if (m.ValidMin != kFault && (a.ValidMin == kFault || m.ValidMin < a.ValidMin)) a.ValidMin = m.ValidMin;
  }
}

// One level of the pyramid: its two files, the group being folded and the
// points completed in the current chunk.
struct Level {
  opl::Writer value, com;
  std::vector<std::int16_t> accV;
  std::vector<OplComEl> accC;
  int members = 0;
  std::vector<std::int16_t> outV;
  std::vector<OplComEl> outC;
  std::size_t outN = 0;
};

class Builder {
 public:
  Builder(platform::BinFile& meas, bool binary) : meas_(meas), binary_(binary), f_(CurFile()) {}
  bool Run();
  void DeleteCreated();

 private:
  bool ReadChunk(std::int64_t pos, std::size_t records);
  bool Level1(std::size_t records);
  void Feed(Level& lv, const std::int16_t* v, const OplComEl* c, std::size_t n);
  void Emit(Level& lv);
  bool WriteOut(Level& lv, const std::int16_t* v, const OplComEl* c, std::size_t n);

  platform::BinFile& meas_;
  bool binary_;
  FileRec& f_;
  Plan plan_;
  int tc_ = 0;
  std::vector<std::unique_ptr<Level>> levels_;  // index 0 = level 1
  std::vector<std::int16_t> raw_;               // the chunk's record bytes (aligned)
  std::vector<std::int16_t> fields_;            // text: one record's values
  std::vector<std::int16_t> v1_;
  std::vector<OplComEl> c1_;
};

bool Builder::ReadChunk(std::int64_t pos, std::size_t records) {
  const std::size_t bytes = records * static_cast<std::size_t>(f_.RecSize);
  return meas_.ReadAt(pos, raw_.data(), bytes);
}

bool Builder::Level1(std::size_t records) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw_.data());
  const std::size_t rs = static_cast<std::size_t>(f_.RecSize);
  for (std::size_t r = 0; r < records; ++r) {
    const unsigned char* rec = bytes + r * rs;
    std::int16_t* v = v1_.data() + r * 2 * tc_;
    OplComEl* c = c1_.data() + r * tc_;
    if (binary_) {
      const std::int16_t* w;
      if (rs % 2 == 0) {
        w = reinterpret_cast<const std::int16_t*>(rec + 4);
      } else {
        std::memcpy(fields_.data(), rec + 4, 2 * static_cast<std::size_t>(plan_.values));
        w = fields_.data();
      }
      Level1Point<true>(plan_, w, v, c);
    } else {
      const char* text = reinterpret_cast<const char*>(rec);
      for (int fi = 0; fi < plan_.values; ++fi) {
        std::string_view field(text + 20 + 8 * fi, 7);
        const int d = plan_.fieldDecimals[fi];
        auto raw = RawFromTextDecimals(field, d < 0 ? 0 : d);
        if (!raw) return false;
        fields_[fi] = *raw;
      }
      Level1Point<false>(plan_, fields_.data(), v, c);
    }
  }
  return true;
}

void Builder::Emit(Level& lv) {
  if (lv.outV.size() < (lv.outN + 1) * 2 * tc_) {
    lv.outV.resize((lv.outN + 1) * 2 * tc_);
    lv.outC.resize((lv.outN + 1) * tc_);
  }
  std::memcpy(lv.outV.data() + lv.outN * 2 * tc_, lv.accV.data(), 2 * tc_ * sizeof(std::int16_t));
  std::memcpy(lv.outC.data() + lv.outN * tc_, lv.accC.data(), tc_ * sizeof(OplComEl));
  ++lv.outN;
  lv.members = 0;
}

void Builder::Feed(Level& lv, const std::int16_t* v, const OplComEl* c, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::int16_t* mv = v + i * 2 * tc_;
    const OplComEl* mc = c + i * tc_;
    if (lv.members == 0) {
      std::memcpy(lv.accV.data(), mv, 2 * tc_ * sizeof(std::int16_t));
      std::memcpy(lv.accC.data(), mc, tc_ * sizeof(OplComEl));
    } else {
      FoldPoint(tc_, lv.accV.data(), lv.accC.data(), mv, mc);
    }
    if (++lv.members == 10) Emit(lv);
  }
}

bool Builder::WriteOut(Level& lv, const std::int16_t* v, const OplComEl* c, std::size_t n) {
  if (n == 0) return true;
  return lv.value.Append(v, n * 2 * tc_ * sizeof(std::int16_t)) &&
         lv.com.Append(c, n * tc_ * sizeof(OplComEl));
}

void Builder::DeleteCreated() {
  for (auto& lv : levels_) {
    for (opl::Writer* w : {&lv->value, &lv->com}) {
      w->Abandon();
      if (w->created()) std::remove(w->path().c_str());
    }
  }
}

bool Builder::Run() {
  const int L = f_.DecimLevels;
  tc_ = f_.TotalChannels;
  if (L < 0 || L > 9 || f_.RecSize < 1 || f_.RecCount < 1 || tc_ != f_.AnalogCount + f_.DiCount) return false;
  if (!MakePlan(f_, binary_, plan_)) return false;

  const int slot = CurFileNo;
  levels_.reserve(L + 1);
  for (int k = 1; k <= L + 1; ++k) {
    auto lv = std::make_unique<Level>();
    const std::size_t buf = k == 1 ? kWriterBuffer : kWriterBuffer / 4;
    const bool made = lv->value.Create(OplFileName(slot, k, false), buf) &&
                      lv->com.Create(OplFileName(slot, k, true), buf);
    levels_.push_back(std::move(lv));
    if (!made) return false;
    levels_.back()->accV.assign(2 * tc_, 0);
    levels_.back()->accC.assign(tc_, OplComEl{});
  }

  std::int64_t block = 1;
  for (int k = 0; k < L; ++k) block *= 10;
  const std::int16_t step = GetProgressStep(static_cast<std::int32_t>(f_.RecCount / block + 1));
  int counter = 1;

  const std::int64_t firstRec = f_.FirstRecNo > 1 ? f_.FirstRecNo : 1;
  const std::int64_t total = f_.RecCount - (firstRec - 1);
  if (total < 1) return false;
  std::int64_t pos = f_.DataStart + (firstRec - 1) * std::int64_t{f_.RecSize};

  const std::size_t pointBytes = static_cast<std::size_t>(tc_) * (4 + sizeof(OplComEl));
  std::size_t chunk = std::min(kReadChunkBytes / f_.RecSize, kPointChunkBytes / pointBytes);
  if (chunk < 1) chunk = 1;
  raw_.resize((chunk * f_.RecSize + 1) / 2 + 1);
  fields_.resize(static_cast<std::size_t>(plan_.values) + 1);
  v1_.resize(chunk * 2 * tc_);
  c1_.resize(chunk * tc_);

  std::int64_t done = 0, blocksDone = 0;
  while (done < total) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(chunk, total - done));
    if (!ReadChunk(pos, n)) return false;
    pos += static_cast<std::int64_t>(n) * f_.RecSize;
    if (!Level1(n)) return false;
    done += n;
    const bool last = done == total;

    Level& l1 = *levels_[0];
    if (!WriteOut(l1, v1_.data(), c1_.data(), n)) return false;
    const std::int16_t* inV = v1_.data();
    const OplComEl* inC = c1_.data();
    std::size_t inN = n;
    for (int k = 1; k <= L; ++k) {
      Level& lv = *levels_[k];
      lv.outN = 0;
      Feed(lv, inV, inC, inN);
      if (last && lv.members > 0) Emit(lv);
      if (!WriteOut(lv, lv.outV.data(), lv.outC.data(), lv.outN)) return false;
      inV = lv.outV.data();
      inC = lv.outC.data();
      inN = lv.outN;
    }

    // The bar moves per block of 10^L records, as many times as blocks ended.
    const std::int64_t blocksNow = done / block + (last && done % block != 0 ? 1 : 0);
    for (; blocksDone < blocksNow; ++blocksDone) {
      if (counter == step) {
        ProgressSetValue(ProgressValue() + 1);
        counter = 1;
      } else {
        ++counter;
      }
    }
  }

  bool ok = true;
  for (auto& lv : levels_) {
    ok = lv->value.Close() && ok;
    ok = lv->com.Close() && ok;
  }
  if (!ok) return false;

  f_.LevelPoints.assign(L + 2, 0);
  const std::int64_t pointSize = std::int64_t{kOplValueBytesPerChannel} * tc_;
  for (int k = 1; k <= L + 1; ++k) {
    const std::int64_t len = platform::FileLength(OplFileName(slot, k, false));
    if (len < 0) return false;
    f_.LevelPoints[k] = static_cast<std::int32_t>(len / pointSize);
  }
  return true;
}

void OplBuild(platform::BinFile& meas, bool binary) {
  const FileRec& f = CurFile();
  if (!FuncDiskSpaceOk(f.TotalChannels, f.RecCount, static_cast<std::int16_t>(f.DecimLevels + 1))) {
    ReadErrKind = kErrDiskFull;
    ReadOk = false;
    return;
  }
  Builder b(meas, binary);
  if (!b.Run()) {
    b.DeleteCreated();
    ReadOk = false;
  }
}

}  // namespace

void subOplBuildBin(platform::BinFile& meas) { OplBuild(meas, true); }
void subOplBuildText(platform::BinFile& meas) { OplBuild(meas, false); }

std::int64_t OplSpaceNeeded(std::int16_t channels, std::int32_t records, std::int16_t levels) {
  // What the files really take: per channel and point 4 value bytes and a
  // 16-byte COM element; the margin leaves room for everything else.
  std::int64_t need = 1'000'000;
  std::int64_t per = 1;
  const std::int64_t pointBytes = std::int64_t{channels} * (kOplValueBytesPerChannel + kOplComBytesPerChannel);
  for (int k = 1; k <= levels; ++k) {
    need += pointBytes * ((records + per - 1) / per);
    per *= 10;
  }
  return need;
}

bool FuncDiskSpaceOk(std::int16_t channels, std::int32_t records, std::int16_t levels) {
  const std::int64_t need = OplSpaceNeeded(channels, records, levels);
  std::int64_t avail;
  if (g_diskFreeForTest) {
    avail = *g_diskFreeForTest;
    if (avail < 0) return false;
  } else {
    std::error_code ec;
    const auto info = std::filesystem::space(platform::AppPath(), ec);
    if (ec) return false;
    avail = static_cast<std::int64_t>(info.available);
  }
  return need < avail;
}

void SetDiskFreeForTest(std::optional<std::int64_t> bytes) { g_diskFreeForTest = bytes; }

std::int16_t GetProgressStep(std::int32_t blocks) {
  if (blocks <= 100) {
    ProgressSetMax(blocks + 3);
    return 1;
  }
  // The smallest s >= 2 with blocks \ s <= 100.
  std::int32_t s = blocks / 101 + 1;
  if (s < 2) s = 2;
  ProgressSetMax(blocks / s + 3);
  return static_cast<std::int16_t>(s);
}

namespace {
// A 16-bit integer from a text the way the record files write them; only
// the plain forms are handled here, anything else by the general rule.
std::optional<std::int16_t> TextInt16(std::string_view t) {
  std::size_t i = 0, n = t.size();
  while (i < n && t[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  std::int64_t v = 0;
  std::size_t digits = 0;
  while (i < n && t[i] >= '0' && t[i] <= '9' && digits < 12) {
    v = v * 10 + (t[i++] - '0');
    ++digits;
  }
  while (i < n && t[i] == ' ') ++i;
  if (i == n && digits > 0) {
    if (neg) v = -v;
    if (!platform::FitsInt16(v)) return std::nullopt;
    return static_cast<std::int16_t>(v);
  }
  return platform::TextToInt16(t);
}
}  // namespace

std::optional<std::int16_t> RawFromTextDecimals(std::string_view text, int decimals) {
  if (decimals <= 0) return TextInt16(text);
  const std::ptrdiff_t drop = static_cast<std::ptrdiff_t>(text.size()) - decimals - 1;  // 0-based
  if (drop < 0) return std::nullopt;
  char small[32];
  std::string big;
  char* out = small;
  if (text.size() > sizeof small) {
    big.resize(text.size());
    out = big.data();
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<std::ptrdiff_t>(i) != drop) out[k++] = text[i];
  }
  return TextInt16(std::string_view(out, k));
}

std::optional<std::int16_t> GetRawFromText(std::string_view text, std::int16_t channel) {
  const FileRec& f = CurFile();
  if (channel < 1 || channel >= static_cast<int>(f.Channels.size())) return std::nullopt;
  return RawFromTextDecimals(text, f.Channels[channel].Decimals);
}

}  // namespace core
