// Building the decimated work files from the records of a measurement file.
//
// The records are read in large chunks and condensed in one pass: level 1
// gets one point per record, and every higher level folds the points of the
// level below in groups of ten as they stream past. Groups are fixed by the
// point index alone, so the chunk size does not change the result, and memory
// stays a few megabytes whatever the length of the file.
//
// The rooms of the build: the plan (oplplan), the kernels that convert and
// fold (oplkernel, one per instruction set), the value fields of text
// records (oplfield), the crew and the writers' queue (oplcrew) and the
// buffers' memory (oplarena); this file runs them chunk by chunk.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/oplarena.h"
#include "core/oplcrew.h"
#include "core/oplfile.h"
#include "core/oplkernel.h"
#include "core/oplplan.h"
#include "core/progress.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/cores.h"

static_assert(std::endian::native == std::endian::little, "the work files are little-endian");

namespace core {
namespace {

using opl::Arena;
using opl::Buf;
using opl::BufAlloc;
using opl::Crew;
using opl::Flusher;
using opl::Kernel;
using opl::Plan;

std::optional<std::int64_t> g_diskFreeForTest;

// Every page a buffer touches costs a fault, so the buffers stay small and
// are reused, never cleared before they are filled.
constexpr std::size_t kReadChunkBytes = 1 << 20;    // measurement bytes per chunk at most
constexpr std::size_t kSliceBytes = 16 << 10;        // level-1 bytes condensed at once, kept in cache
constexpr std::size_t kItemBytes = 64 << 10;         // measurement bytes read at once at most (with a crew)
constexpr std::size_t kPointChunkBytes = 512 << 10;  // level-1 bytes per chunk (one write)
constexpr std::size_t kWriterBuffer = 32 << 10;      // levels 3 and up, a few points per chunk
constexpr std::size_t kSlack = 64;                   // readable bytes after the records of a read
// Sets of output buffers: one being filled while the others wait to be
// written or are being written.
constexpr int kSets = 4;

std::optional<int> g_threadsForTest;

// One level of the pyramid: its two files, the group being folded (levels
// above 2, which stream across chunks) and the points of the recent chunks,
// one per set, so that one is filled while the others are written.
struct Level {
  opl::Writer value, com;
  std::vector<std::int16_t> accV;
  std::vector<OplComEl> accC;
  int members = 0;
  Buf<std::int16_t> outV[kSets];
  Buf<OplComEl> outC[kSets];
  std::size_t outN[kSets] = {};
  Buf<OplComDisk> disk;  // the COM points as written
};

class Builder {
 public:
  Builder(platform::BinFile& meas, bool binary) : meas_(meas), binary_(binary), f_(CurFile()) {}
  bool Run();
  void DeleteCreated();

 private:
  // Level-1 points of records from .. to of the chunk, read at recs.
  bool Level1(const unsigned char* recs, std::size_t from, std::size_t to, int set);
  void Level2(std::size_t from, std::size_t to, int set);
  void Feed(Level& lv, int set, const std::int16_t* v, const OplComEl* c, std::size_t n);
  void Emit(Level& lv, int set);
  // Writes a set's level 1 (lanes 1), its levels 2 and up (lanes 2) or both (3).
  bool WriteSet(int set, int lanes);

  platform::BinFile& meas_;
  bool binary_;
  FileRec& f_;
  const Kernel& kernel_ = opl::PickKernel();
  Plan plan_;
  int tc_ = 0;
  Arena arena_;                                 // outlives the buffers in it
  std::vector<std::unique_ptr<Level>> levels_;  // index 0 = level 1
};

// This thread's buffer for the records it reads at once: every thread reads
// the records it condenses itself, so the reading is shared out like the rest
// and the bytes are still in the core's cache when they are condensed.
struct RecordBuf {
  std::unique_ptr<std::int16_t[]> words;  // int16 for the alignment of binary records
  std::size_t bytes = 0;
};
thread_local RecordBuf t_records;

unsigned char* RecordBuffer(std::size_t bytes) {
  if (t_records.bytes < bytes) {
    t_records.words = std::make_unique_for_overwrite<std::int16_t[]>(bytes / 2 + 1);
    t_records.bytes = bytes;
  }
  return reinterpret_cast<unsigned char*>(t_records.words.get());
}


bool Builder::Level1(const unsigned char* recs, std::size_t from, std::size_t to, int set) {
  const std::size_t rs = static_cast<std::size_t>(f_.RecSize);
  std::int16_t* out = levels_[0]->outV[set].data() + from * 2 * tc_;
  if (binary_) {
    kernel_.level1Bin(plan_, recs, rs, to - from, tc_, f_.AnalogCount, out);
    return true;
  }
  return kernel_.level1Text(plan_, recs, rs, to - from, tc_, out);
}

// Level-2 points of level-1 points from .. to of the chunk; from is a
// multiple of ten, so the groups are those of the whole file.
void Builder::Level2(std::size_t from, std::size_t to, int set) {
  const std::size_t vs = 2 * static_cast<std::size_t>(tc_), cs = static_cast<std::size_t>(tc_);
  const Level& l1 = *levels_[0];
  Level& l2 = *levels_[1];
  for (std::size_t i = from; i < to; i += 10) {
    kernel_.foldLevel1(tc_, f_.AnalogCount, static_cast<int>(std::min<std::size_t>(10, to - i)), l1.outV[set].data() + i * vs,
               l2.outV[set].data() + i / 10 * vs, l2.outC[set].data() + i / 10 * cs);
  }
}

void Builder::Emit(Level& lv, int set) {
  const std::size_t n = lv.outN[set];
  if (lv.outV[set].size() < (n + 1) * 2 * tc_) {
    lv.outV[set].resize((n + 1) * 2 * tc_);
    lv.outC[set].resize((n + 1) * tc_);
  }
  std::memcpy(lv.outV[set].data() + n * 2 * tc_, lv.accV.data(), 2 * tc_ * sizeof(std::int16_t));
  std::memcpy(lv.outC[set].data() + n * tc_, lv.accC.data(), tc_ * sizeof(OplComEl));
  ++lv.outN[set];
  lv.members = 0;
}

void Builder::Feed(Level& lv, int set, const std::int16_t* v, const OplComEl* c, std::size_t n) {
  const std::size_t vs = 2 * static_cast<std::size_t>(tc_), cs = static_cast<std::size_t>(tc_);
  const std::size_t room = (n / 10 + 2);
  if (lv.outV[set].size() < room * vs) {
    lv.outV[set].resize(room * vs);
    lv.outC[set].resize(room * cs);
  }
  lv.outN[set] = 0;
  std::size_t i = 0;
  // A group begun in the previous chunk.
  for (; i < n && lv.members != 0; ++i) {
    opl::FoldPoint(tc_, lv.accV.data(), lv.accC.data(), v + i * vs, c + i * cs);
    if (++lv.members == 10) Emit(lv, set);
  }
  // Whole groups straight into the output.
  for (; n - i >= 10; i += 10) {
    const std::size_t k = lv.outN[set]++;
    kernel_.foldGroup(tc_, 10, v + i * vs, c + i * cs, lv.outV[set].data() + k * vs, lv.outC[set].data() + k * cs);
  }
  // A group the next chunk finishes.
  for (; i < n; ++i) {
    if (lv.members == 0) {
      std::memcpy(lv.accV.data(), v + i * vs, vs * sizeof(std::int16_t));
      std::memcpy(lv.accC.data(), c + i * cs, cs * sizeof(OplComEl));
    } else {
      opl::FoldPoint(tc_, lv.accV.data(), lv.accC.data(), v + i * vs, c + i * cs);
    }
    ++lv.members;
  }
}

bool Builder::WriteSet(int set, int lanes) {
  for (std::size_t k = (lanes & 1) ? 0 : 1; k < ((lanes & 2) ? levels_.size() : 1); ++k) {
    Level& lv = *levels_[k];
    const std::size_t n = lv.outN[set];
    if (n == 0) continue;
    if (!lv.value.Append(lv.outV[set].data(), n * 2 * tc_ * sizeof(std::int16_t))) return false;
    // Level 1's sums and counts follow from its values: its COM file stays empty.
    if (k == 0) continue;
    lv.disk.resize(n * tc_);
    if (!kernel_.comToDisk(lv.outC[set].data(), n * tc_, lv.disk.data())) return false;
    if (!lv.com.Append(lv.disk.data(), n * tc_ * sizeof(OplComDisk))) return false;
  }
  return true;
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
  if (!opl::MakePlan(f_, binary_, plan_)) return false;

  const int slot = CurFileNo;
  levels_.reserve(L + 1);
  for (int k = 1; k <= L + 1; ++k) {
    auto lv = std::make_unique<Level>();
    // Levels 1 and 2 are written straight from the chunk's points.
    const std::size_t buf = k <= 2 ? 0 : kWriterBuffer;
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

  // Large files are condensed slice by slice by whichever thread is free:
  // the caller once it has read the next chunk, the writer (a thread of its
  // own from two cores on) once it has written the chunk before, and from
  // four cores on a crew of up to four more. Who condenses which slice does
  // not change the result.
  const int cores = platform::UsableCores();
  int threads = total >= 20000 ? cores - 2 : 1;
  bool ownWriter = total >= 20000 && cores >= 2;
  if (g_threadsForTest) {
    threads = *g_threadsForTest;
    ownWriter = threads > 1;
  }
  threads = std::clamp(threads, 1, 4);
  Crew crew(threads > 1 ? threads : 0);
  // Level 1 is most of the bytes: with a crew of three or more it gets a
  // writer of its own, as writes to two files run side by side.
  const bool twoWriters = ownWriter && threads >= 3 && L >= 1;
  Flusher flusher(ownWriter, crew), flusher2(twoWriters, crew);

  // A chunk is condensed a slice at a time by whichever thread is free;
  // slices start on multiples of ten, so the groups are those of the file.
  const std::size_t pointBytes = static_cast<std::size_t>(tc_) * 4;
  const std::size_t rs = static_cast<std::size_t>(f_.RecSize);
  std::size_t slice = std::min(kSliceBytes / pointBytes, kReadChunkBytes / rs);
  slice = std::max<std::size_t>(10, slice / 10 * 10);
  // A thread reads the records of a few slices at once, as a read costs a
  // system call; with a crew, small enough that a chunk has items for all.
  const std::size_t itemBytes = threads > 1 ? kItemBytes : 4 * kItemBytes;
  const std::size_t item = slice * std::max<std::size_t>(1, itemBytes / (slice * rs));
  std::size_t chunk = std::min(kPointChunkBytes / pointBytes, kReadChunkBytes / rs);
  chunk = std::max(item, chunk / item * item);
  // The buffers of the chunks: per set level-1 and level-2 points, and
  // level 2's COM points as written.
  const std::size_t l2 = (chunk / 10 + 1) * static_cast<std::size_t>(tc_);
  arena_.Reserve(kSets * chunk * pointBytes +
                 (L >= 1 ? kSets * l2 * (4 + sizeof(OplComEl)) + l2 * sizeof(OplComDisk) : 0) + 32 * 64);
  const BufAlloc<char> inArena(&arena_);
  for (int set = 0; set < kSets; ++set) {
    levels_[0]->outV[set] = Buf<std::int16_t>(inArena);
    levels_[0]->outV[set].resize(chunk * 2 * tc_);
    if (L >= 1) {
      levels_[1]->outV[set] = Buf<std::int16_t>(inArena);
      levels_[1]->outV[set].resize(2 * l2);
      levels_[1]->outC[set] = Buf<OplComEl>(inArena);
      levels_[1]->outC[set].resize(l2);
    }
  }
  if (L >= 1) {
    levels_[1]->disk = Buf<OplComDisk>(inArena);
    levels_[1]->disk.resize(l2);
  }

  std::atomic<bool> fieldsOk{true}, readOk{true};
  // The calling thread (the user interface's) keeps no buffer after the build.
  struct ReleaseRecords {
    ~ReleaseRecords() { t_records = RecordBuf{}; }
  } releaseRecords;
  std::int64_t done = 0, blocksDone = 0;
  std::uint64_t chunks = 0;  // chunks handed to the writers
  while (done < total) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(chunk, total - done));
    const std::int64_t chunkPos = pos;
    pos += static_cast<std::int64_t>(n * rs);
    done += static_cast<std::int64_t>(n);
    const bool last = done == total;
    // The set this chunk fills was handed over kSets chunks ago.
    const int set = static_cast<int>(chunks % kSets);
    if (chunks >= kSets) {
      flusher.WaitDone(chunks - kSets + 1);
      flusher2.WaitDone(chunks - kSets + 1);
    }

    // Levels 1 and 2.
    const std::function<void(std::size_t)> job = [&, n, set, chunkPos](std::size_t i) {
      const std::size_t from = i * item, to = std::min(n, from + item);
      unsigned char* recs = RecordBuffer((to - from) * rs + kSlack);
      if (!meas_.ReadShared(chunkPos + static_cast<std::int64_t>(from * rs), recs, (to - from) * rs)) {
        readOk = false;
        return;
      }
      for (std::size_t a = from; a < to; a += slice) {
        const std::size_t b = std::min(to, a + slice);
        if (!Level1(recs + (a - from) * rs, a, b, set)) {
          fieldsOk = false;
          return;
        }
        if (L >= 1) Level2(a, b, set);
      }
    };
    crew.Start(job, (n + item - 1) / item);
    crew.Finish();
    if (!fieldsOk || !readOk) return false;
    levels_[0]->outN[set] = n;
    if (L >= 1) levels_[1]->outN[set] = (n + 9) / 10;

    // The coarser levels stream across chunks.
    for (int k = 2; k <= L; ++k) {
      Level& below = *levels_[k - 1];
      Level& lv = *levels_[k];
      Feed(lv, set, below.outV[set].data(), below.outC[set].data(), below.outN[set]);
      if (last && lv.members > 0) Emit(lv, set);
    }

    if (twoWriters) {
      flusher.Submit([this, set] { return WriteSet(set, 1); });
      flusher2.Submit([this, set] { return WriteSet(set, 2); });
    } else {
      flusher.Submit([this, set] { return WriteSet(set, 3); });
    }
    ++chunks;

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
  if (!flusher.Wait() || !flusher2.Wait()) return false;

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
  // What the files really take: per channel and point 4 value bytes, and from
  // level 2 on a COM element; the margin leaves room for everything else.
  std::int64_t need = 1'000'000;
  std::int64_t per = 1;
  for (int k = 1; k <= levels; ++k) {
    const std::int64_t bytes = kOplValueBytesPerChannel + (k > 1 ? kOplComBytesPerChannel : 0);
    need += std::int64_t{channels} * bytes * ((records + per - 1) / per);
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

void SetOplBuildThreadsForTest(std::optional<int> threads) { g_threadsForTest = threads; }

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

}  // namespace core
