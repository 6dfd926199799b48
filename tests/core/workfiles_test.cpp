// The decimated work files: build, range read, statistics.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/oplfixture.h"
#include "core/progress.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/binfile.h"
#include "support/testenv.h"

namespace {

using core::OplComEl;
using zvtest::FixAnalog;
using zvtest::FixDi;
using zvtest::FixLayout;

// The fault mark: in a minimum or maximum it marks a fault, and in Elem.vmin it means no valid
// value was seen.
constexpr std::int16_t kFault = -32768;

// The three special raw values are left out of sums, counts and smallest valid values; every other
// 16-bit value counts.
bool Valid(int v) { return v != -32768 && v != 32767 && v != -32767; }

// The records of a generated file, one row of value per per record.
struct Records {
  // Number of 16-bit values in one record, so row r starts at index r * per of v.
  int per = 0;
  std::vector<std::int16_t> v;
  const std::int16_t* row(std::int64_t r) const { return v.data() + r * per; }
};

// One channel of a record as the work files see it.
struct Elem {
  // mn and mx are what the value files hold per channel and point; sum, count and vmin are
  // compared with the Sum, Count and ValidMin that OplReadCom returns.
  std::int16_t mn, mx;
  std::int64_t sum;
  std::int32_t count;
  std::int16_t vmin;
};

// Per channel: where its values sit in a record's per and what it is.
struct ChanInfo {
  // Index of the channel's first value within a record row; slots go to the analog channels first,
  // then to the digital inputs, each in layout order.
  int slot;
  int n;  // 1 or 2 values
  bool di;
};

// An analog pair or a two-value digital input takes two consecutive slots, anything else one.
// Example: MixedLayout gives analog slots 0-1, 2, 3-4, 5 and 6-7 and digital slots 8-9, 10 and
// 11-12.
std::vector<ChanInfo> Channels(const FixLayout& s) {
  std::vector<ChanInfo> out;
  int k = 0;
  for (const FixAnalog& a : s.analog) out.push_back({k, a.pair ? 2 : 1, false}), k += a.pair ? 2 : 1;
  for (const FixDi& d : s.di) out.push_back({k, d.two ? 2 : 1, true}), k += d.two ? 2 : 1;
  return out;
}

// Level-1 element of one channel in one record, built without the code under test: the first value
// is the minimum and the second (or the same one again) the maximum, faults included, while vmin,
// sum and count take valid values only.
Elem RecordElem(const ChanInfo& ci, const std::int16_t* row) {
  const int a = row[ci.slot];
  const int b = ci.n == 2 ? row[ci.slot + 1] : a;
  Elem e{static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 0, 0, kFault};
  std::vector<int> vals = ci.n == 2 ? std::vector<int>{a, b} : std::vector<int>{a};
  for (int v : vals) {
    if (!Valid(v)) continue;
    if (e.vmin == kFault || v < e.vmin) e.vmin = static_cast<std::int16_t>(v);
    if (!ci.di) {
      // A single value is counted twice so it weighs as much as the two values of a pair: a single
      // 25 gives sum 50 and count 2. Digital inputs are never summed.
      e.sum += ci.n == 2 ? v : 2 * v;
      e.count += ci.n == 2 ? 1 : 2;
    }
  }
  return e;
}

// The pyramid computed the plain way: level 1 from the records, each level
// from the one below in groups of ten.
std::vector<std::vector<Elem>> RefLevels(const FixLayout& s, const Records& recs, std::int64_t count, int levels) {
  const auto chans = Channels(s);
  const std::size_t tc = chans.size();
  // Index 0 is unused so that index k holds level k; with L decimation levels the levels are 1 to
  // L + 1.
  std::vector<std::vector<Elem>> out(levels + 2);
  for (std::int64_t r = 0; r < count; ++r)
    for (const ChanInfo& ci : chans) out[1].push_back(RecordElem(ci, recs.row(r)));
  for (int k = 2; k <= levels + 1; ++k) {
    // Points in the level below. Groups of ten start at every tenth point and the last group takes
    // what is left, so 12,345 records give 1,235 level-2 points, the last covering 5.
    const std::size_t below = out[k - 1].size() / tc;
    for (std::size_t p = 0; p < below; p += 10) {
      for (std::size_t c = 0; c < tc; ++c) {
        Elem a = out[k - 1][p * tc + c];
        for (std::size_t q = p + 1; q < std::min(below, p + 10); ++q) {
          const Elem& m = out[k - 1][q * tc + c];
          // A later member's fault mark is skipped, but a first member's mark stays, as no value
          // is below -32768: minima -32768, 3, 1 give -32768, while 4, -32768, 2 give 2.
          if (m.mn != kFault && m.mn < a.mn) a.mn = m.mn;
          // One fault in any member's maximum makes the group's maximum a fault.
          a.mx = (a.mx == kFault || m.mx == kFault) ? kFault : std::max(a.mx, m.mx);
          a.sum += m.sum;
          a.count += m.count;
          // vmin is the smallest valid value of all the group's members, whichever member holds
          // it.
          if (m.vmin != kFault && (a.vmin == kFault || m.vmin < a.vmin)) a.vmin = m.vmin;
        }
        out[k].push_back(a);
      }
    }
  }
  return out;
}

// Fills count rows of pseudo-random values from seed, so the same seed and layout give the same
// records and a failing case can be run again. specialPercent is the chance, in percent, of a
// special value in an analog slot.
Records MakeRecords(const FixLayout& s, std::int64_t count, std::uint32_t seed, int specialPercent) {
  Records r;
  r.per = zvtest::ValueSlots(s);
  r.v.resize(static_cast<std::size_t>(count * r.per));
  std::mt19937 rng(seed);
  std::vector<bool> isDi;
  for (const FixAnalog& a : s.analog) isDi.insert(isDi.end(), a.pair ? 2 : 1, false);
  for (const FixDi& d : s.di) isDi.insert(isDi.end(), d.two ? 2 : 1, true);
  const std::int16_t specials[] = {-32768, 32767, -32767};
  for (std::int64_t i = 0; i < count; ++i) {
    // Bursts of faults, as a broken sensor gives, besides scattered ones.
    const bool burst = specialPercent > 0 && (i / 37) % 11 == 3;
    for (int k = 0; k < r.per; ++k) {
      std::int16_t v;
      if (isDi[k]) {
        // A digital input holds only 0 or 1, never a special value.
        v = static_cast<std::int16_t>(rng() & 1);
      } else if (burst && k % 3 == 0) {
        v = kFault;
      } else if (static_cast<int>(rng() % 100) < specialPercent) {
        v = specials[rng() % 3];
      } else {
        // Ordinary values are spread over -30000 to 30000.
        v = static_cast<std::int16_t>(static_cast<int>(rng() % 60001) - 30000);
      }
      r.v[i * r.per + k] = v;
    }
  }
  return r;
}

template <typename T>
std::vector<T> ReadAll(const std::string& path) {
  // The whole file as an array of T; trailing bytes short of one T are dropped.
  std::string b = zvtest::ReadFileBytes(path);
  std::vector<T> v(b.size() / sizeof(T));
  std::memcpy(v.data(), b.data(), v.size() * sizeof(T));
  return v;
}

// Members keep what the last Build wrote (path, records, layout and count) for the reference
// checks to read.
class WorkFilesTest : public zvtest::StateTest {
 protected:
  // Puts each build override back to the build's own choice, so the next test does not inherit a
  // forced thread count, vector mode or disk size.
  void TearDown() override {
    core::SetOplBuildThreadsForTest(std::nullopt);
    core::SetOplBuildSimdForTest(std::nullopt);
    core::SetOplBuildWideSimdForTest(std::nullopt);
    core::SetDiskFreeForTest(std::nullopt);
    zvtest::StateTest::TearDown();
  }
  std::string meas_;
  Records recs_;
  FixLayout layout_;
  std::int64_t count_ = 0;

  // Writes a file of generated records into slot 1 and builds its work files.
  bool Build(const FixLayout& layout, std::int64_t count, std::uint32_t seed = 1, int specials = 6) {
    return BuildWith(layout, count, MakeRecords(layout, count, seed, specials));
  }
  // recs_ is set before WriteMeasFile because its writer reads rows through this, not through the
  // argument that was moved from. The file is always S0001.FDT in the test folder, so each call
  // writes over the last one.
  bool BuildWith(const FixLayout& layout, std::int64_t count, Records recs, int slot = 1) {
    layout_ = layout;
    count_ = count;
    recs_ = std::move(recs);
    meas_ = dir() + "/S0001.FDT";
    EXPECT_TRUE(zvtest::WriteMeasFile(meas_, layout, count, [this](std::int64_t r, std::int16_t* out) {
      std::memcpy(out, recs_.row(r), recs_.per * sizeof(std::int16_t));
    }));
    zvtest::SetupSlot(slot, layout, meas_, count);
    return RunBuild();
  }
  // The result is read from ReadOk after the build, so it is set true first.
  bool RunBuild() {
    core::ReadOk = true;
    platform::BinFile f(meas_, platform::BinFile::Read);
    EXPECT_TRUE(f.IsOpen());
    // Text files go through subOplBuildText, binary ones through subOplBuildBin, on the same open
    // file.
    if (layout_.text) {
      core::subOplBuildText(f);
    } else {
      core::subOplBuildBin(f);
    }
    return core::ReadOk;
  }

  // Checks each level's value file and COM records point by point against RefLevels. The value
  // file holds a minimum and a maximum per channel, so a point is 2 * TotalChannels 16-bit values.
  void ExpectLevelsMatchReference() {
    const core::FileRec& f = core::CurFile();
    const auto ref = RefLevels(layout_, recs_, count_, f.DecimLevels);
    const int tc = f.TotalChannels;
    // LevelPoints is indexed by level like the reference, with index 0 unused.
    ASSERT_EQ(static_cast<int>(f.LevelPoints.size()), f.DecimLevels + 2);
    for (int k = 1; k <= f.DecimLevels + 1; ++k) {
      SCOPED_TRACE("level " + std::to_string(k));
      auto v = ReadAll<std::int16_t>(core::OplFileName(core::CurFileNo, k, false));
      const std::size_t pts = ref[k].size() / tc;
      std::vector<OplComEl> c;
      ASSERT_TRUE(core::OplReadCom(k, 0, static_cast<std::int64_t>(pts), c));
      ASSERT_EQ(static_cast<std::size_t>(f.LevelPoints[k]), pts);
      ASSERT_EQ(v.size(), pts * 2 * tc);
      ASSERT_EQ(c.size(), pts * tc);
      for (std::size_t i = 0; i < ref[k].size(); ++i) {
        const Elem& e = ref[k][i];
        ASSERT_EQ(v[2 * i], e.mn) << "element " << i;
        ASSERT_EQ(v[2 * i + 1], e.mx) << "element " << i;
        ASSERT_EQ(c[i].Sum, e.sum) << "element " << i;
        ASSERT_EQ(c[i].Count, e.count) << "element " << i;
        ASSERT_EQ(c[i].ValidMin, e.vmin) << "element " << i;
      }
    }
  }

  // subStatRead against a plain scan of the records r1..r2.
  void ExpectStatsMatchScan(std::int64_t r1, std::int64_t r2, int offset1, int offset2) {
    // Each time passed is FirstTime + r * P plus an offset below P, so it lies inside its record's
    // period and must still select exactly records r1 to r2.
    const core::FileRec& f = core::CurFile();
    const std::int32_t P = core::SamplePeriod[core::CurFileNo];
    core::subStatRead(static_cast<std::int32_t>(f.FirstTime + r1 * P + offset1),
                      static_cast<std::int32_t>(f.FirstTime + r2 * P + offset2));
    const auto chans = Channels(layout_);
    for (std::size_t c = 0; c < chans.size(); ++c) {
      // mn starts at the fault mark, which stands for nothing valid; mx starts from the first
      // record's maximum, and any fault maximum makes the result a fault.
      std::int16_t mn = kFault, mx = 0;
      bool fault = false, first = true;
      std::int64_t sum = 0, cnt = 0;
      for (std::int64_t r = r1; r <= r2; ++r) {
        const Elem e = RecordElem(chans[c], recs_.row(r));
        if (e.vmin != kFault && (mn == kFault || e.vmin < mn)) mn = e.vmin;
        if (e.mx == kFault) fault = true;
        mx = first ? e.mx : std::max(mx, e.mx);
        first = false;
        sum += e.sum;
        cnt += e.count;
      }
      const int ch = static_cast<int>(c) + 1;
      SCOPED_TRACE("records " + std::to_string(r1) + ".." + std::to_string(r2) + " channel " +
                   std::to_string(ch));
      ASSERT_EQ(core::StatResult(ch, 1), mn);
      ASSERT_EQ(core::StatResult(ch, 2), fault ? kFault : mx);
      ASSERT_EQ(core::StatCount[ch], cnt);
      ASSERT_EQ(core::StatSum[ch], static_cast<double>(sum));
      // The mean is sum / count rounded by nearbyint, which in the default rounding mode takes
      // halves to the even neighbour; with no valid value it is the fault mark.
      ASSERT_EQ(core::StatResult(ch, 3), cnt ? static_cast<std::int16_t>(std::nearbyint(double(sum) / cnt)) : kFault);
    }
  }

  void ExpectStatsOverRandomRanges(int ranges, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const std::int32_t P = core::SamplePeriod[core::CurFileNo];
    // Fixed ranges cover the whole file, its first and last record, and spans near 100 and 1,000
    // records; any that reach past a small file are skipped below.
    std::vector<std::pair<std::int64_t, std::int64_t>> table = {
        {0, count_ - 1}, {0, 0}, {count_ - 1, count_ - 1}, {3, 1234}, {10, 1009}, {0, 99}, {0, 100}};
    for (int i = 0; i < ranges; ++i) {
      std::int64_t a = rng() % count_, b = rng() % count_;
      // Every third random range ends at most 300 records after its start and is then clipped to
      // the last record.
      if (i % 3 == 0) b = a + rng() % 300;  // short ranges too
      if (b >= count_) b = count_ - 1;
      table.emplace_back(std::min(a, b), std::max(a, b));
    }
    for (auto [a, b] : table) {
      if (b >= count_ || a > b) continue;
      ExpectStatsMatchScan(a, b, static_cast<int>(rng() % P), static_cast<int>(rng() % P));
      // Stops at the first fatal failure so that one wrong range does not flood the output.
      if (HasFatalFailure()) return;
    }
  }

  // Fields of unusual shape, each in a whole build, against GetRawFromText.
  void ExpectUnusualFieldsFollowTheGeneralRule();
};

// Five analog channels, pairs and singles with 0 to 4 decimals, and three digital inputs, two of
// them with two values: 13 values per record.
FixLayout MixedLayout(bool text) {
  FixLayout s;
  s.text = text;
  s.analog = {{true, 1}, {false, 0}, {true, 4}, {false, 2}, {true, 0}};
  s.di = {{3, true}, {1, false}, {8, true}};
  return s;
}

// Puts every valid text into one build, each with both conversions, then each refused text into a
// build of its own.
void WorkFilesTest::ExpectUnusualFieldsFollowTheGeneralRule() {
  const FixLayout s = MixedLayout(true);
  // Analog fields of MixedLayout: field index, its decimals, where its value
  // lands in a level-1 point.
  struct Field {
    // index is the text field of the channel's first value, a pair taking two fields; out is that
    // channel's minimum within a level-1 point, at twice its channel number.
    int index, decimals, out;
  };
  const Field fields[] = {{0, 1, 0}, {2, 0, 2}, {3, 4, 4}, {5, 2, 6}, {6, 0, 8}};
  // Each text fills a whole 7-character field; they mix signs, blanks, tabs, separators, exponents
  // and values at and past the 16-bit limits.
  const std::string texts[] = {
      "  12.34", "  -1.23", "   +5.0", "1234567", "-123456", "   -0.0", "0000001", "  12   ", " 1.2   ",
      "\t  12.3", "  1.2\t ", "    -  ", "       ", "  +-1.2", "  1 2.3", "--12.34", "  12.3-", "1e3    ",
      "  3.276", " 32.767", " -32768", "  32768", "-32769 ", "  99999", " 3.2768", "  ,1234", " 1,2,34",
      "  12.3\xB1", "+ 12.34", "  -.123", " 00.001", "   12-3", "   -  1", "9999999", "-9999.9", "   -3.2",
      "  3276.", " -3276.", "   32.7", "+32767 ", "  1.2.3", " 1.234 ", "   2.5 ", "1e-1   "};
  std::vector<std::pair<std::string, Field>> good, bad;
  for (const std::string& t : texts) {
    ASSERT_EQ(t.size(), 7u) << t;
    // Every text is tried with each channel's decimals, and RawFromTextDecimals decides which
    // pairs are valid.
    for (const Field& f : fields) (core::RawFromTextDecimals(t, f.decimals) ? good : bad).push_back({t, f});
  }
  // Ten more records than valid pairs, so each valid pair has a record of its own.
  ASSERT_TRUE(Build(s, static_cast<std::int64_t>(good.size()) + 10));
  const std::string plain = zvtest::ReadFileBytes(meas_);
  const core::FileRec& rec = core::CurFile();
  // Byte offset of a field: records are RecSize bytes apart from DataStart, and fields are 8 bytes
  // apart, beginning 20 bytes into a record.
  auto at = [&](std::size_t r, int field) { return rec.DataStart + r * rec.RecSize + 20 + 8 * field; };
  std::string bytes = plain;
  // Record r gets the r-th valid text in its field; every other field keeps its generated text.
  for (std::size_t r = 0; r < good.size(); ++r) bytes.replace(at(r, good[r].second.index), 7, good[r].first);
  ASSERT_TRUE(zvtest::WriteFileBytes(meas_, bytes));
  const int tc = rec.TotalChannels;
  for (bool simd : {false, true}) {
    // false forces the plain conversion; nullopt lets the build use vectors where it can.
    core::SetOplBuildSimdForTest(simd ? std::nullopt : std::optional<bool>(false));
    ASSERT_TRUE(RunBuild());
    const auto v = ReadAll<std::int16_t>(core::OplFileName(1, 1, false));
    for (std::size_t r = 0; r < good.size(); ++r) {
      const Field& f = good[r].second;
      // For a pair the text lands in the first value, which is the level-1 minimum, so the minimum
      // slot shows the converted raw value for singles and pairs alike.
      EXPECT_EQ(v[r * 2 * tc + f.out], *core::RawFromTextDecimals(good[r].first, f.decimals))
          << "'" << good[r].first << "' with " << f.decimals << " decimals" << (simd ? "" : " (plain)");
    }
  }
  // Each refused text goes alone into record 3 of an otherwise good file, and the build must fail
  // with either conversion.
  for (const auto& [t, f] : bad) {
    bytes = plain;
    bytes.replace(at(3, f.index), 7, t);
    ASSERT_TRUE(zvtest::WriteFileBytes(meas_, bytes));
    for (bool simd : {false, true}) {
      core::SetOplBuildSimdForTest(simd ? std::nullopt : std::optional<bool>(false));
      EXPECT_FALSE(RunBuild()) << "'" << t << "' with " << f.decimals << " decimals";
    }
  }
}

// ---- the brute-force checks ------------------------------------------------

TEST_F(WorkFilesTest, BinaryLevelsAndStatisticsMatchPlainComputation) {
  // round picks a mode per count: 0 the build's own choice, 1 one thread with no vectors, 2 three
  // threads.
  int round = 0;
  for (std::int64_t count : {1, 37, 5999, 6000, 12345, 61234, 123457}) {
    SCOPED_TRACE("records " + std::to_string(count));
    // The build's own choice of threads, all on one, and several on small files.
    const int pick = round++ % 3;
    core::SetOplBuildThreadsForTest(pick == 0 ? std::nullopt : std::optional<int>(pick == 1 ? 1 : 3));
    core::SetOplBuildSimdForTest(pick == 1 ? std::optional<bool>(false) : std::nullopt);
    FixLayout s = MixedLayout(false);
    s.sampleCode = count % 2 ? 0 : 3;  // 1 s and 5 s
    // The count doubles as the seed, so each count gets different records.
    ASSERT_TRUE(Build(s, count, static_cast<std::uint32_t>(count)));
    ExpectLevelsMatchReference();
    // Fewer random ranges on small files, where most would repeat.
    ExpectStatsOverRandomRanges(count > 1000 ? 150 : 20, 7);
    if (HasFatalFailure()) return;
  }
}

TEST_F(WorkFilesTest, TextLevelsAndStatisticsMatchPlainComputation) {
  for (bool withDi : {true, false}) {
    for (std::int64_t count : {1, 599, 6001, 23456}) {
      SCOPED_TRACE("records " + std::to_string(count) + (withDi ? " with DI" : ""));
      // Odd counts force three threads; even ones leave the choice to the build.
      core::SetOplBuildThreadsForTest(count % 2 ? std::optional<int>(3) : std::nullopt);
      // The plain conversion as well as the vector one, where there is one.
      core::SetOplBuildSimdForTest(withDi == (count < 1000) ? std::optional<bool>(false) : std::nullopt);
      FixLayout s = MixedLayout(true);
      if (!withDi) s.di.clear();
      ASSERT_TRUE(Build(s, count, static_cast<std::uint32_t>(count) + 99));
      ExpectLevelsMatchReference();
      ExpectStatsOverRandomRanges(count > 1000 ? 100 : 20, 11);
      if (HasFatalFailure()) return;
    }
  }
}

// Files of many chunks, so that every set of output buffers is filled again
// while earlier ones wait to be written: all on the caller's thread, one
// writer, and level 1 with a writer of its own.
TEST_F(WorkFilesTest, ManyChunksMatchPlainComputationWithEveryWriter) {
  for (bool text : {false, true}) {
    for (int threads : {1, 2, 3}) {
      SCOPED_TRACE(std::string(text ? "text" : "binary") + ", threads " + std::to_string(threads));
      core::SetOplBuildThreadsForTest(threads);
      // 200,003 binary and 150,001 text records; the seed follows the thread count.
      ASSERT_TRUE(Build(MixedLayout(text), text ? 150001 : 200003, static_cast<std::uint32_t>(threads)));
      ExpectLevelsMatchReference();
      ExpectStatsOverRandomRanges(20, 5);
      if (HasFatalFailure()) return;
    }
  }
}

// Wider layouts: channels in runs of four with some left over, and the
// digital inputs' states eight words at a time, built every way.
TEST_F(WorkFilesTest, WideLayoutsMatchPlainComputation) {
  struct Case {
    int analog, di;
    bool text, simd, wide;
    int threads;
  };
  const Case cases[] = {{11, 5, false, true, true, 3},  {11, 5, true, true, true, 1},  {11, 5, true, true, false, 3},
                        {21, 3, false, true, true, 1},  {21, 3, true, true, true, 3},  {64, 8, false, true, true, 1},
                        {64, 8, false, true, false, 3}, {64, 8, true, true, true, 3},  {64, 8, true, true, false, 1},
                        {64, 8, false, false, true, 3}, {30, 8, true, false, true, 1}, {1, 8, false, true, true, 3},
                        {13, 2, true, true, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.analog) + " analog, " + std::to_string(c.di) + " DI" + (c.text ? ", text" : "") +
                 (c.simd ? c.wide ? "" : ", 32-byte vectors" : ", plain") + ", threads " + std::to_string(c.threads));
    core::SetOplBuildThreadsForTest(c.threads);
    core::SetOplBuildSimdForTest(c.simd ? std::nullopt : std::optional<bool>(false));
    core::SetOplBuildWideSimdForTest(c.wide ? std::nullopt : std::optional<bool>(false));
    FixLayout s;
    s.text = c.text;
    // Analog channels with a % 3 == 1 are single, the rest pairs, with decimals a % 5; digital
    // inputs with d % 3 == 2 have one value.
    for (int a = 0; a < c.analog; ++a) s.analog.push_back({a % 3 != 1, a % 5});
    for (int d = 0; d < c.di; ++d) s.di.push_back({d + 1, d % 3 != 2});
    // Seed from the channel counts, so each case has its own records.
    ASSERT_TRUE(Build(s, 12345, static_cast<std::uint32_t>(c.analog * 7 + c.di)));
    ExpectLevelsMatchReference();
    ExpectStatsOverRandomRanges(10, 3);
    if (HasFatalFailure()) return;
  }
}

TEST_F(WorkFilesTest, SingleChannelFileWithoutFaults) {
  FixLayout s;
  s.analog = {{false, 0}};
  // specialPercent 0 turns off the bursts too, so no special value appears anywhere.
  ASSERT_TRUE(Build(s, 70001, 5, 0));
  ExpectLevelsMatchReference();
  ExpectStatsOverRandomRanges(100, 3);
}

// ---- levels and points -----------------------------------------------------

TEST_F(WorkFilesTest, LevelsAndPointsFollowRecordCount) {
  struct Case {
    std::int64_t records;
    std::vector<std::int32_t> points;
  };
  // One point per ten below, rounded up: 5,500 gives 550 and 12,345 gives 1,235, while 100 records
  // leave a single level.
  for (const Case& k : {Case{100, {100}}, Case{5500, {5500, 550}}, Case{12345, {12345, 1235}}}) {
    FixLayout s;
    s.analog = {{false, 0}, {true, 0}, {false, 0}};
    ASSERT_TRUE(Build(s, k.records, 2, 0));
    const core::FileRec& f = core::CurFile();
    ASSERT_EQ(f.DecimLevels + 1, static_cast<int>(k.points.size()));
    for (std::size_t i = 0; i < k.points.size(); ++i) {
      EXPECT_EQ(f.LevelPoints[i + 1], k.points[i]);
      // 4 bytes per channel and point, a 16-bit minimum and maximum, times 3 channels.
      EXPECT_EQ(platform::FileLength(core::OplFileName(1, static_cast<int>(i + 1), false)),
                std::int64_t{k.points[i]} * 4 * 3);
      // Level 1 writes no sums or counts: its COM file is there but empty.
      EXPECT_EQ(platform::FileLength(core::OplFileName(1, static_cast<int>(i + 1), true)),
                i == 0 ? 0 : std::int64_t{k.points[i]} * 12 * 3);
    }
    // No file is made past the last level.
    EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, static_cast<int>(k.points.size()) + 1, false)));
  }
  // The last level-2 point of 12,345 records covers the last 5.
  std::vector<OplComEl> c;
  // Built with no special values, so the sums are plain.
  ASSERT_TRUE(core::OplReadCom(2, 0, 1235, c));
  std::int64_t sum = 0;
  // Channel 0 is single, so each value counts twice: the 5 records give count 10.
  for (std::int64_t r = 12340; r < 12345; ++r) sum += 2 * recs_.row(r)[0];
  // Element 1234 * 3 is channel 0 of point 1234, the last of 1,235.
  EXPECT_EQ(c[1234 * 3].Sum, sum);
  EXPECT_EQ(c[1234 * 3].Count, 10);
  // Point 10 of a 3-channel level starts at byte 120 of the value file.
  auto v = ReadAll<std::int16_t>(core::OplFileName(1, 1, false));
  // 120 bytes / (4 bytes * 3 channels) is point 10; its first 16-bit value, index 60, is channel
  // 0's minimum, which for a single value is the value itself.
  EXPECT_EQ(v[120 / 2], recs_.row(10)[0]);
}

TEST_F(WorkFilesTest, LevelOneElementsOfSpecialValues) {
  FixLayout s;
  s.analog = {{true, 0}, {false, 0}, {false, 0}};
  s.di = {{2, true}};
  Records r;
  r.per = zvtest::ValueSlots(s);
  // One record: a pair, two singles and a two-value digital input, 6 values in layout order.
  r.v = {-32768, 123, 32767, 25, 1, 0};
  ASSERT_TRUE(BuildWith(s, 1, r));
  auto v = ReadAll<std::int16_t>(core::OplFileName(1, 1, false));
  std::vector<OplComEl> c;
  ASSERT_TRUE(core::OplReadCom(1, 0, 1, c));
  // 4 channels, a minimum and a maximum each.
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(v[0], -32768);  // the pair (-32768, 123)
  EXPECT_EQ(v[1], 123);
  EXPECT_EQ(c[0].Sum, 123);
  EXPECT_EQ(c[0].Count, 1);
  EXPECT_EQ(v[2], 32767);  // a single value 32767
  EXPECT_EQ(v[3], 32767);
  EXPECT_EQ(c[1].Sum, 0);
  EXPECT_EQ(c[1].Count, 0);
  EXPECT_EQ(v[4], 25);  // a single value 25
  EXPECT_EQ(v[5], 25);
  EXPECT_EQ(c[2].Sum, 50);
  EXPECT_EQ(c[2].Count, 2);
  EXPECT_EQ(v[6], 1);  // digital input 2: states (1, 0), never summed
  EXPECT_EQ(v[7], 0);
  EXPECT_EQ(c[3].Sum, 0);
  EXPECT_EQ(c[3].Count, 0);

  // The statistics of that one record: the smallest valid value of the pair
  // is 123, not the fault mark.
  core::subStatRead(core::CurFile().FirstTime, core::CurFile().FirstTime);
  // StatResult kinds 1, 2 and 3 are compared as minimum, maximum and mean in ExpectStatsMatchScan.
  EXPECT_EQ(core::StatResult(1, 1), 123);
  // The maximum is the pair's second value, 123, which is no fault and so is shown as it is.
  EXPECT_EQ(core::StatResult(1, 2), 123);
  EXPECT_EQ(core::StatResult(1, 3), 123);
  // Channel 2's only value is 32767, a special value, so there is neither a valid minimum nor a
  // mean.
  EXPECT_EQ(core::StatResult(2, 1), -32768);  // nothing valid
  EXPECT_EQ(core::StatResult(2, 3), -32768);
  EXPECT_EQ(core::StatResult(3, 3), 25);
  EXPECT_EQ(core::StatResult(4, 3), -32768);  // a digital input has no mean
}

TEST_F(WorkFilesTest, CoarseMembersFollowTheFaultRules) {
  FixLayout s;
  s.analog = {{true, 0}, {true, 0}};
  Records r;
  r.per = 4;
  const std::int64_t n = 6000;  // two levels
  // Every value is 100, so only the first three records differ.
  r.v.assign(n * 4, 100);
  // Two pairs per record; record 1 has faults in both values of channel 1, and record 0 in the
  // first value of channel 2.
  const std::int16_t first[3][4] = {{4, 5, -32768, 10}, {-32768, -32768, 3, 10}, {2, 7, 1, 10}};
  for (int i = 0; i < 3; ++i) std::copy(first[i], first[i] + 4, r.v.begin() + i * 4);
  ASSERT_TRUE(BuildWith(s, n, r));
  // Level-2 point 0 covers records 0 to 9: v[0] and v[1] are channel 1's minimum and maximum, v[2]
  // and v[3] channel 2's.
  auto v = ReadAll<std::int16_t>(core::OplFileName(1, 2, false));
  EXPECT_EQ(v[0], 2);        // minima 4, -32768, 2
  EXPECT_EQ(v[1], -32768);   // maxima 5, -32768, 7
  EXPECT_EQ(v[2], -32768);   // minima -32768, 3, 1
  // Channel 2's maxima are 10 in records 0 to 2 and 100 after them.
  EXPECT_EQ(v[3], 100);

  // Statistics over the same ten records: the maximum keeps the fault mark,
  // the minimum is the smallest valid value wherever the range starts.
  for (std::int64_t from : {0, 1}) {
    core::subStatRead(static_cast<std::int32_t>(core::CurFile().FirstTime + from),
                      core::CurFile().FirstTime + 999);
    // Record 1's fault maximum keeps channel 1's maximum a fault, while the minima come from valid
    // values only, whether the start time is FirstTime or one second later.
    EXPECT_EQ(core::StatResult(1, 2), -32768);
    EXPECT_EQ(core::StatResult(1, 1), 2);
    EXPECT_EQ(core::StatResult(2, 1), 1);
    EXPECT_EQ(core::StatResult(2, 2), 100);
  }
}

// ---- statistics examples ---------------------------------------------------

TEST_F(WorkFilesTest, StatisticsExamples) {
  FixLayout s;
  // A single and two pairs: 5 values per record.
  s.analog = {{false, 0}, {true, 0}, {true, 0}};
  s.sampleCode = 3;  // 5 s
  Records r;
  r.per = 5;
  // Channel 1 holds 10, 11 and 12; channels 2 and 3 hold 12, 13 and 13, 14 in record 0 and zeros
  // after.
  r.v = {10, 12, 13, 13, 14, 11, 0, 0, 0, 0, 12, 0, 0, 0, 0};
  ASSERT_TRUE(BuildWith(s, 3, r));
  const std::int32_t t0 = core::CurFile().FirstTime;
  // t0 + 14 lies in record 2 at 5 s, so all three records count: channel 1's singles count twice,
  // sum 2 * (10 + 11 + 12) = 66, count 6, mean 11.
  core::subStatRead(t0, t0 + 14);
  EXPECT_EQ(core::StatResult(1, 1), 10);
  EXPECT_EQ(core::StatResult(1, 2), 12);
  EXPECT_EQ(core::StatCount[1], 6);
  EXPECT_EQ(core::StatSum[1], 66.0);
  EXPECT_EQ(core::StatResult(1, 3), 11);
  // One record, also given as two times within its period: means 12.5 and
  // 13.5 round to the even neighbours.
  core::subStatRead(t0 + 1, t0 + 4);
  EXPECT_EQ(core::StatResult(2, 3), 12);
  EXPECT_EQ(core::StatResult(3, 3), 14);
  EXPECT_EQ(core::StatResult(1, 1), 10);
  // Over record 0 alone channel 1's minimum and maximum are both 10.
  EXPECT_EQ(core::StatResult(1, 2), 10);
}

TEST_F(WorkFilesTest, SumsBeyondThirtyTwoBitsStayExact) {
  // Six levels over 200,000 records: a top point covers 100,000 records of
  // 30,000 (or -30,000), a sum of 6e9 that a 32-bit sum could not hold; the
  // files keep it in 48 bits, negative ones too.
  FixLayout s;
  s.analog = {{false, 0}, {false, 0}};
  const std::int64_t n = 200000;
  meas_ = dir() + "/S0001.FDT";
  layout_ = s;
  ASSERT_TRUE(zvtest::WriteMeasFile(meas_, s, n, [](std::int64_t, std::int16_t* o) {
    o[0] = 30000;
    o[1] = -30000;
  }));
  zvtest::SetupSlot(1, s, meas_, n);
  // DecimLevels is set after SetupSlot and before the build, so the build makes five levels and
  // level 6 holds 200,000 / 100,000 = 2 points.
  core::CurFile().DecimLevels = 5;
  ASSERT_TRUE(RunBuild());
  std::vector<OplComEl> c;
  ASSERT_TRUE(core::OplReadCom(6, 0, 2, c));
  ASSERT_EQ(c.size(), 4u);
  // 100,000 records with each value counted twice: 2 * 100,000 * 30,000.
  EXPECT_EQ(c[0].Sum, 6'000'000'000LL);
  EXPECT_EQ(c[0].Count, 200000);
  EXPECT_EQ(c[1].Sum, -6'000'000'000LL);
  EXPECT_EQ(c[1].ValidMin, -30000);
  core::subStatRead(core::CurFile().FirstTime, core::CurFile().LastTime);
  // Over the whole file, count 400,000 and sum 1.2e10, well past 2^32.
  EXPECT_EQ(core::StatSum[1], 12'000'000'000.0);
  EXPECT_EQ(core::StatCount[1], 400000);
  EXPECT_EQ(core::StatResult(1, 3), 30000);
  EXPECT_EQ(core::StatSum[2], -12'000'000'000.0);
  EXPECT_EQ(core::StatResult(2, 3), -30000);
}

// ---- progress --------------------------------------------------------------

TEST_F(WorkFilesTest, ProgressSteps) {
  struct Case {
    std::int32_t blocks, step, max;
  };
  for (const Case& c : {Case{1, 1, 4}, Case{100, 1, 103}, Case{101, 2, 53}, Case{250, 3, 86},
                        Case{6000, 60, 103}, Case{2001, 20, 103}, Case{3001, 30, 103}}) {
    EXPECT_EQ(core::GetProgressStep(c.blocks), c.step) << c.blocks;
    // In every case ProgressMax is blocks / step, truncated, plus 3: 250 / 3 = 83 gives 86, and
    // 101 / 2 = 50 gives 53.
    EXPECT_EQ(core::ProgressMax(), c.max) << c.blocks;
  }
}

TEST_F(WorkFilesTest, BuildRaisesTheBarOncePerStepOfBlocks) {
  FixLayout s;
  s.analog = {{false, 0}};
  // 20,000 records: 2,000 blocks of 10 counted as 2,001; 300,000: 3,000 of
  // 100 counted as 3,001; 250 records: 250 blocks of one counted as 251.
  struct Case {
    std::int64_t records;
    int max, raised;
  };
  for (const Case& c : {Case{20000, 103, 100}, Case{300000, 103, 100}, Case{250, 86, 83}}) {
    const auto [records, max, raised] = c;
    // Starts at 0 in each case, so the value counts this build only.
    core::ProgressSetValue(0);
    ASSERT_TRUE(Build(s, records, 1, 0));
    EXPECT_EQ(core::ProgressMax(), max);
    // The bar rises once per full step of counted blocks: 2,001 / 20 = 100 and 3,001 / 30 = 100,
    // while the maximum of 86 for 251 blocks fits step 3, with 251 / 3 = 83 raises.
    EXPECT_EQ(core::ProgressValue(), raised) << records;
  }
}

// ---- free space ------------------------------------------------------------

TEST_F(WorkFilesTest, FreeSpaceCountsTheBytesOfTheFiles) {
  // 4 value bytes per channel and point over 100,000 + 10,000 + 1,000
  // points, 12 COM bytes over the 11,000 points of levels 2 and 3, and a
  // margin of 1,000,000.
  EXPECT_EQ(core::OplSpaceNeeded(10, 100000, 3), 6'760'000);
  // Free space exactly equal to the need fails; one byte more passes.
  core::SetDiskFreeForTest(6'760'000);
  EXPECT_FALSE(core::FuncDiskSpaceOk(10, 100000, 3));
  core::SetDiskFreeForTest(6'760'001);
  EXPECT_TRUE(core::FuncDiskSpaceOk(10, 100000, 3));
  // -1 stands for a failed query and fails the check.
  core::SetDiskFreeForTest(-1);  // the query fails
  EXPECT_FALSE(core::FuncDiskSpaceOk(10, 100000, 3));
  core::SetDiskFreeForTest(std::nullopt);  // the folder of the work files
  EXPECT_TRUE(core::FuncDiskSpaceOk(10, 100000, 3));
  // Checked against the real free space of the work-file folder; 72 channels over two billion
  // level-1 points need over 6e11 bytes for the value files alone.
  EXPECT_FALSE(core::FuncDiskSpaceOk(72, 2'000'000'000, 10));
}

TEST_F(WorkFilesTest, TooLittleSpaceFailsWithKindFiveAndTouchesNothing) {
  FixLayout s;
  s.analog = {{false, 0}};
  // A level-1 file from before; the test checks it is untouched, so the space check comes before
  // any work file is written.
  const std::string old = core::OplFileName(1, 1, false);
  ASSERT_TRUE(zvtest::WriteFileBytes(old, "left by an earlier run"));
  core::SetDiskFreeForTest(1000);
  EXPECT_FALSE(Build(s, 100));
  core::SetDiskFreeForTest(std::nullopt);
  EXPECT_EQ(core::ReadErrKind, core::kErrDiskFull);
  EXPECT_EQ(zvtest::ReadFileBytes(old), "left by an earlier run");
  // No COM file is made either.
  EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, 1, true)));
}

// ---- replacing and failing -------------------------------------------------

TEST_F(WorkFilesTest, FilesOfAnEarlierLoadAreReplaced) {
  FixLayout s;
  s.analog = {{true, 0}};
  for (int k = 1; k <= 2; ++k) {
    // 100,000 bytes of filler in both files of levels 1 and 2, longer than the new files; the size
    // checks of ExpectLevelsMatchReference pass only if they are replaced, not written over in
    // place.
    ASSERT_TRUE(zvtest::WriteFileBytes(core::OplFileName(1, k, false), std::string(100000, 'x')));
    ASSERT_TRUE(zvtest::WriteFileBytes(core::OplFileName(1, k, true), std::string(100000, 'x')));
  }
  ASSERT_TRUE(Build(s, 7000));
  ExpectLevelsMatchReference();
}

TEST_F(WorkFilesTest, ALinkInPlaceOfAWorkFileIsNotWrittenThrough) {
  FixLayout s;
  s.analog = {{true, 0}};
  const std::string victim = dir() + "/precious.txt";
  ASSERT_TRUE(zvtest::WriteFileBytes(victim, "keep me"));
  // The level-1 COM file is a symbolic link to a file outside the work files; the build must
  // replace the link itself and leave its target alone.
  ASSERT_EQ(::symlink(victim.c_str(), core::OplFileName(1, 1, true).c_str()), 0);
  ASSERT_TRUE(Build(s, 50));
  EXPECT_EQ(zvtest::ReadFileBytes(victim), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(core::OplFileName(1, 1, true)));
  ExpectLevelsMatchReference();
}

TEST_F(WorkFilesTest, AWorkFileThatCannotBeReplacedFailsTheLoad) {
  FixLayout s;
  s.analog = {{true, 0}};
  // A folder of the name of the level-2 COM file, with something in it.
  const std::string blocker = core::OplFileName(1, 2, true);
  // A folder that holds a file cannot be removed by a plain remove, so the build cannot put its
  // level-2 COM file there.
  std::filesystem::create_directory(blocker);
  ASSERT_TRUE(zvtest::WriteFileBytes(blocker + "/inside", "x"));
  // Set beforehand and checked afterwards, so the failure must leave ReadErrKind as it was.
  core::ReadErrKind = core::kErrWrongFile;
  EXPECT_FALSE(Build(s, 7000));
  EXPECT_EQ(core::ReadErrKind, core::kErrWrongFile);  // message 11190
  EXPECT_TRUE(std::filesystem::is_directory(blocker));
  EXPECT_EQ(zvtest::ReadFileBytes(blocker + "/inside"), "x");
  // What the build had made is gone again.
  EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, 1, false)));
  EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, 1, true)));
  EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, 2, false)));
  core::subOplDelete();  // the loader's failure path leaves the folder alone
  EXPECT_TRUE(std::filesystem::is_directory(blocker));
}

TEST_F(WorkFilesTest, AFieldThatIsNoNumberFailsTheBuild) {
  FixLayout s = MixedLayout(true);
  ASSERT_TRUE(Build(s, 7000));
  // Spoil one field of record 4,321.
  std::string bytes = zvtest::ReadFileBytes(meas_);
  // Field 1, 20 + 8 bytes into record 4,321: the second value of the first analog pair.
  const std::size_t at = core::CurFile().DataStart + 4321 * core::CurFile().RecSize + 20 + 8;
  bytes.replace(at, 7, "  1x.00");
  ASSERT_TRUE(zvtest::WriteFileBytes(meas_, bytes));
  // With one thread and with three, the failure and the removal of level-1 files must be the same.
  for (int threads : {1, 3}) {
    core::SetOplBuildThreadsForTest(threads);
    core::ReadErrKind = core::kErrWrongFile;
    EXPECT_FALSE(RunBuild());
    EXPECT_EQ(core::ReadErrKind, core::kErrWrongFile);
    EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, 1, false)));
  }
}

// The disk filling up part-way: the writes that fail come after many that
// went through and while more wait their turn, with one writer or two.
TEST_F(WorkFilesTest, AWriteThatFailsPartWayFailsTheBuild) {
  FixLayout s = MixedLayout(false);
  // A first build that succeeds leaves a level-1 file over 1 MiB, so the 512 KB limit below is
  // crossed part-way through each rebuild.
  ASSERT_TRUE(Build(s, 123457));
  ASSERT_GT(std::filesystem::file_size(core::OplFileName(1, 1, false)), 1u << 20);
  // Files may not grow past 512 KB from here on; a write past it fails with
  // EFBIG instead of ending the process.
  struct Limit {
    rlimit old{};
    // Initialised before the constructor body, so SIGXFSZ is ignored before the limit is lowered
    // and a write past it returns an error instead of the signal's default of ending the process.
    void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    Limit() {
      ::getrlimit(RLIMIT_FSIZE, &old);
      rlimit lim = old;
      // 512 << 10 is 524,288 bytes.
      lim.rlim_cur = 512 << 10;
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Restores the limit and then the handler, so later tests write without the limit.
    ~Limit() {
      ::setrlimit(RLIMIT_FSIZE, &old);
      ::signal(SIGXFSZ, oldHandler);
    }
  } limit;
  for (int threads : {1, 2, 3}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    core::SetOplBuildThreadsForTest(threads);
    EXPECT_FALSE(RunBuild());
    // After each failed build no file of any level remains.
    for (int k = 1; k <= core::CurFile().DecimLevels + 1; ++k) {
      EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, k, false))) << "level " << k;
      EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, k, true))) << "level " << k;
    }
  }
}

TEST_F(WorkFilesTest, ATruncatedFileFailsTheBuild) {
  FixLayout s = MixedLayout(false);
  zvtest::SetupSlot(1, s, meas_, 10);
  ASSERT_TRUE(Build(s, 7000));
  // Cuts the file so that it ends before its last record.
  ASSERT_EQ(::truncate(meas_.c_str(), core::CurFile().DataStart + 6999 * core::CurFile().RecSize), 0);
  EXPECT_FALSE(RunBuild());
  EXPECT_FALSE(std::filesystem::exists(core::OplFileName(1, 2, true)));
}

// Fields of unusual shape in a whole build read as GetRawFromText reads them,
// and those it refuses fail the build, whichever conversion runs.
TEST_F(WorkFilesTest, UnusualFieldsInARecordFollowTheGeneralRule) { ExpectUnusualFieldsFollowTheGeneralRule(); }

// The same with the 32-byte vectors where the processor has 64-byte ones.
TEST_F(WorkFilesTest, UnusualFieldsFollowTheGeneralRuleIn32ByteVectors) {
  core::SetOplBuildWideSimdForTest(false);
  ExpectUnusualFieldsFollowTheGeneralRule();
}

// ---- GetRawFromText --------------------------------------------------------

TEST_F(WorkFilesTest, RawFromText) {
  core::FileRec& f = core::CurFile();
  f.Channels.assign(5, core::ChannelRec{});
  for (int d = 0; d <= 4; ++d) f.Channels[d].Decimals = static_cast<std::int16_t>(d == 0 ? 0 : d);
  f.Channels[1].Decimals = 2;
  f.Channels[2].Decimals = 1;
  // Channels 1, 2 and 3 hold 2, 1 and 0 decimals and channel 4 holds 4; channel 9 lies outside the
  // five entries and gives no value.
  f.Channels[3].Decimals = 0;
  struct Case {
    const char* text;
    std::int16_t channel;
    std::optional<std::int16_t> raw;
  };
  const Case cases[] = {
      {"  12.34", 1, 1234},  {"  12,34", 1, 1234},    {"-327.68", 1, -32768}, {"  123.4", 2, 1234},
      {"  32767", 3, 32767}, {"  -12.3", 2, -123},    {"  100.0", 2, 1000},   {" -32768", 3, -32768},
      {"  32768", 3, {}},    {" 400.00", 1, {}},      {"  1x.00", 1, {}},     {"       ", 3, {}},
      {"12.34  ", 1, {}},    {"   1.5 ", 3, {}},      {"   2.5 ", 3, {}},     {"  +7.00", 1, 700},
      {"  1.2.3", 2, {}},    {"  12.0 ", 3, 12},      {"1e-1", 3, {}},
      {"   0.05", 1, 5},     {"  12.34", 9, {}},      {"+32767", 3, 32767},   {"- 5", 3, {}},
      {"  1 2", 3, {}},      {" 3276.8", 2, {}},      {"  -0.00", 1, 0},      {"\t12.34", 1, 1234},
      {"12-3", 3, {}},       {"-", 3, {}},            {"1e3", 3, 1000},       {"00000012", 3, 12},
      {"1234567890123456789012", 3, {}},
  };
  // "-327.68" with 2 decimals reaches -32768, the lowest raw value, while 32768, or 400.00 with 2
  // decimals (40000), is out of range. A comma reads like a point, "1e3" reads as 1000 but "1e-1"
  // does not, and "   1.5 " with 0 decimals is refused while "  12.0 " reads as 12.
  for (const Case& c : cases) EXPECT_EQ(core::GetRawFromText(c.text, c.channel), c.raw) << c.text;
}

// ---- range read ------------------------------------------------------------

class RangeReadTest : public WorkFilesTest {
 protected:
  void SetUp() override {
    WorkFilesTest::SetUp();
    // ColWidth 15 makes a plot of length L hold L / 15 columns, 960 for 14,400.
    core::CurDisplay().ColWidth = 15;
  }
  // PlotData against the level's points grouped as the columns say.
  void ExpectColumnsFromLevel(std::int64_t n, std::int64_t c) {
    const core::DisplayRec& d = core::CurDisplay();
    const core::FileRec& f = core::CurFile();
    const int tc = f.TotalChannels;
    // PlotLevel counts from 0, so its points are in the file of level PlotLevel + 1.
    auto v = ReadAll<std::int16_t>(core::OplFileName(1, d.PlotLevel + 1, false));
    // S is the seconds per point, the sample period times 10 for each level above the first, and s
    // is the point index of ViewStart.
    std::int64_t S = core::SamplePeriod[1];
    for (int i = 0; i < d.PlotLevel; ++i) S *= 10;
    const std::int64_t s = (d.ViewStart - f.FirstTime) / S;
    std::int64_t next = 0;
    for (std::int64_t col = 1; col <= d.PlotPoints; ++col) {
      // With more points than columns, column col ends at point col * n / c, spreading points as
      // evenly as integer division allows: n = 8,641 and c = 960 put 9 points in column 1.
      // Otherwise each column takes one point.
      std::int64_t end = n > c ? col * n / c : col;
      // Columns past the end of the level's points get none.
      end = std::min<std::int64_t>(end, f.LevelPoints[d.PlotLevel + 1] - s);
      for (int k = 0; k < 2 * tc; k += 2) {
        std::int16_t mn = 32767, mx = -32768;
        for (std::int64_t p = next; p < end; ++p) {
          mn = std::min(mn, v[(s + p) * 2 * tc + k]);
          mx = std::max(mx, v[(s + p) * 2 * tc + k + 1]);
        }
        ASSERT_EQ(d.PlotData(col, k + 1), mn) << "column " << col;
        ASSERT_EQ(d.PlotData(col, k + 2), mx) << "column " << col;
      }
      next = end;
    }
  }
};

TEST_F(RangeReadTest, OneDayAtOneRecordPerSecond) {
  FixLayout s = MixedLayout(false);
  ASSERT_TRUE(Build(s, 86401, 4));
  core::DisplayRec& d = core::CurDisplay();
  const std::int32_t t0 = core::CurFile().FirstTime;
  d.ViewStart = t0;
  d.ViewEnd = t0 + 86400;
  core::subOplRangeRead(14400);
  // PlotWidth is the length less one column: 14,400 - 15 = 14,385.
  EXPECT_EQ(d.PlotWidth, 14385);
  // The level-2 points of 10 s each are read, 8,641 of them for 86,401 records.
  EXPECT_EQ(d.PlotLevel, 1);
  EXPECT_EQ(d.PlotCols, 960);
  EXPECT_EQ(d.PlotPoints, 960);
  EXPECT_EQ(d.ViewEnd, t0 + 86400);
  ExpectColumnsFromLevel(8641, 960);
}

TEST_F(RangeReadTest, WindowExamples) {
  FixLayout s;
  s.analog = {{true, 0}, {false, 0}};
  s.sampleCode = 3;  // 5 s
  ASSERT_TRUE(Build(s, 12345, 8));  // two levels
  core::DisplayRec& d = core::CurDisplay();
  const std::int32_t t0 = core::CurFile().FirstTime;

  // 500 records: one point per column, spread over the axis.
  d.ViewStart = t0 + 5 * 100;
  d.ViewEnd = t0 + 5 * 599;
  core::subOplRangeRead(14400);
  EXPECT_EQ(d.PlotLevel, 0);
  EXPECT_EQ(d.PlotCols, 500);
  EXPECT_EQ(d.PlotPoints, 500);
  // 500 records, 100 to 599, are fewer than 960 columns, so level 1 itself is read, one point per
  // column.
  ExpectColumnsFromLevel(500, 960);

  // 2,000 records starting 1,000 before the end: the curve stops halfway.
  d.ViewStart = t0 + 5 * (12345 - 1000);
  d.ViewEnd = d.ViewStart + 5 * 1999;
  core::subOplRangeRead(14400);
  EXPECT_EQ(d.PlotLevel, 0);
  EXPECT_EQ(d.PlotCols, 960);
  // 2,000 records are asked for but only 1,000 remain, so only 960 * 1,000 / 2,000 = 480 columns
  // get points.
  EXPECT_EQ(d.PlotPoints, 480);
  ExpectColumnsFromLevel(2000, 960);

  // n / c = 500 with one decimal level: capped at level 2.
  d.ViewStart = t0;
  d.ViewEnd = t0 + 5 * 12344;
  core::subOplRangeRead(15 * 25);  // 25 columns, n / c = 493.76
  EXPECT_EQ(d.PlotLevel, 1);
  EXPECT_EQ(d.PlotCols, 25);
  EXPECT_EQ(d.PlotPoints, 25);
  // All 1,235 level-2 points spread over 25 columns.
  ExpectColumnsFromLevel(1235, 25);

  // Start before the first record; 7 s after it at 5 s snaps to 5 s, at
  // 50 s points to the first record.
  d.ViewStart = t0 - 100;
  d.ViewEnd = t0 + 5 * 300 + 3;
  core::subOplRangeRead(14400);
  EXPECT_EQ(d.ViewStart, t0);
  // The start is clamped to the first record and the end snaps down to a record time: 1,503 s
  // after t0 becomes 1,500.
  EXPECT_EQ(d.ViewEnd, t0 + 5 * 300);
  d.ViewStart = t0 + 7;
  d.ViewEnd = t0 + 5 * 300;
  core::subOplRangeRead(14400);
  EXPECT_EQ(d.ViewStart, t0 + 5);
  d.ViewStart = t0 + 7;
  d.ViewEnd = t0 + 5 * 12000;
  core::subOplRangeRead(14400);
  EXPECT_EQ(d.PlotLevel, 1);
  // At level 2 the points lie 50 s apart, so 7 s after t0 snaps to t0.
  EXPECT_EQ(d.ViewStart, t0);
}

TEST_F(RangeReadTest, RandomWindowsReadTheirPoints) {
  FixLayout s = MixedLayout(false);
  ASSERT_TRUE(Build(s, 65432, 12));
  core::DisplayRec& d = core::CurDisplay();
  const std::int32_t t0 = core::CurFile().FirstTime;
  std::mt19937 rng(5);
  for (int i = 0; i < 200; ++i) {
    std::int64_t a = rng() % 65432, b = rng() % 65432;
    if (a > b) std::swap(a, b);
    d.ViewStart = static_cast<std::int32_t>(t0 + a);
    d.ViewEnd = static_cast<std::int32_t>(t0 + b);
    // 2 to 1,201 columns of 15.
    const std::int32_t length = 15 * static_cast<std::int32_t>(2 + rng() % 1200);
    core::subOplRangeRead(length);
    // S takes the period as 1 s and multiplies it by 10 per level, so n is the number of points
    // between the snapped ends, both included.
    std::int64_t S = 1;
    for (int k = 0; k < d.PlotLevel; ++k) S *= 10;
    const std::int64_t n = (d.ViewEnd - d.ViewStart) / S + 1;
    ExpectColumnsFromLevel(n, length / 15);
    if (HasFatalFailure()) return;
  }
}

TEST_F(RangeReadTest, MissingWorkFileDrawsNothing) {
  FixLayout s;
  s.analog = {{true, 0}};
  ASSERT_TRUE(Build(s, 100));
  // Removes the work files just built, so the read finds none.
  core::subOplDelete();
  core::DisplayRec& d = core::CurDisplay();
  d.ViewStart = core::CurFile().FirstTime;
  d.ViewEnd = core::CurFile().LastTime;
  core::subOplRangeRead(14400);
  EXPECT_EQ(d.PlotPoints, 0);
}

TEST_F(WorkFilesTest, DeleteRemovesEveryLevelOfTheSlotOnly) {
  core::CurFileNo = 3;
  // DecimLevels 1 means levels 1 and 2 for slot 3.
  core::CurFile().DecimLevels = 1;
  for (int slot : {3, 4})
    for (int k = 1; k <= 2; ++k)
      for (bool com : {false, true}) ASSERT_TRUE(zvtest::WriteFileBytes(core::OplFileName(slot, k, com), "x"));
  std::filesystem::remove(core::OplFileName(3, 2, false));  // a missing one is skipped
  // COM files sit in the test folder as Operation_<slot>_COM_<level>.OPL.
  EXPECT_EQ(core::OplFileName(3, 2, true), dir() + "/Operation_3_COM_2.OPL");
  core::subOplDelete();
  for (int k = 1; k <= 2; ++k) {
    for (bool com : {false, true}) {
      EXPECT_FALSE(std::filesystem::exists(core::OplFileName(3, k, com)));
      // Slot 4's files belong to another slot and must stay.
      EXPECT_TRUE(std::filesystem::exists(core::OplFileName(4, k, com)));
    }
  }
}

}  // namespace

namespace {

// Every raw value written as a text field with 0, 2 and 4 decimals reads back
// as itself.
TEST_F(WorkFilesTest, EveryRawValueOfATextField) {
  FixLayout s;
  s.text = true;
  s.analog = {{false, 0}, {false, 2}, {false, 4}};
  Records r;
  r.per = 3;
  // Each raw value from -32768 to 32767 once, the same in all three channels.
  for (int v = -32768; v <= 32767; ++v) r.v.insert(r.v.end(), 3, static_cast<std::int16_t>(v));
  ASSERT_TRUE(BuildWith(s, 65536, r));
  auto v = ReadAll<std::int16_t>(core::OplFileName(1, 1, false));
  // 65,536 records, 3 channels, a minimum and a maximum each.
  ASSERT_EQ(v.size(), 65536u * 6);
  for (std::size_t i = 0; i < 65536; ++i) {
    // Index i * 6 + 2 * c is channel c's minimum in record i, which is the value itself since
    // every channel is single.
    for (int c = 0; c < 3; ++c) ASSERT_EQ(v[i * 6 + 2 * c], static_cast<std::int16_t>(i - 32768)) << i << " " << c;
  }
}

}  // namespace
