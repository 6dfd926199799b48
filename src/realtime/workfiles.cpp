/*
 * Keeps the real-time ring on disk. "RealSetFile" holds the identity and settings the samples were
 * taken under, and "RealTimeFile" holds one fixed-length record per ring slot at offset slot ×
 * record length. Each phase-7 sample goes into the ring and is written at its slot, with the slots
 * of missed cycles blanked both in memory and on disk. In phase 6 the settings just read are
 * compared with the stored ones: if they match, the ring is reloaded with expired or misplaced
 * records emptied; if not, the time file is deleted, the ring cleared and the current settings
 * become the stored ones. Every file failure goes through subRealFileError.
 */
#include "realtime/workfiles.h"

#include <cstring>
#include <filesystem>

#include "core/uitext.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "realtime/engine.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/ui.h"

namespace realtime {
namespace {

// Little-endian, four bytes; Get32 reads them back.
void Put32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

std::int32_t Get32(const char* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Time, n four-byte values, then Valid and Spare: 30 channels give 126 bytes and 72 give 294.
int RecLen(int n) { return 4 * n + 6; }

// Values missing from e are written as 0, and out must hold RecLen(n) bytes.
void EncodeRecord(const RealSampleRec& e, int n, char* out) {
  std::memset(out, 0, static_cast<std::size_t>(RecLen(n)));
  std::string b;
  b.reserve(static_cast<std::size_t>(RecLen(n)));
  Put32(b, e.SampleTime);
  for (int j = 0; j < n; ++j) Put32(b, j < static_cast<int>(e.Values.size()) ? e.Values[j] : 0);
  b.push_back(static_cast<char>(e.Valid));
  b.push_back(static_cast<char>(e.Spare));
  std::memcpy(out, b.data(), b.size());
}

void DecodeRecord(const char* p, int n, RealSampleRec& e) {
  e.SampleTime = Get32(p);
  e.Values.resize(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) e.Values[j] = Get32(p + 4 + 4 * j);
  e.Valid = static_cast<std::uint8_t>(p[4 + 4 * n]);
  e.Spare = static_cast<std::uint8_t>(p[5 + 4 * n]);
}

// Valid 0 marks the slot empty, which is also what an all-zero record on disk decodes to.
void EmptyEntry(RealSampleRec& e, int n) {
  e.SampleTime = 0;
  e.Values.assign(static_cast<std::size_t>(n), 0);
  e.Valid = 0;
  e.Spare = 0;
}

// Opens "RealTimeFile" for writing, creating it when missing.
bool OpenForWrite(platform::BinFile& f) {
  // ReadWrite first, so an existing file keeps the records of other slots; Create only when that
  // fails.
  return f.Open(RealTimeFilePath(), platform::BinFile::ReadWrite) ||
         f.Open(RealTimeFilePath(), platform::BinFile::Create);
}

// Reads "RealTimeFile" into the ring (records beyond a short file, or a
// missing file, read as empty records). Returns the number of bytes read.
void ReadRing(int n) {
  std::string bytes;
  platform::ReadWholeFile(RealTimeFilePath(), bytes);
  const std::size_t len = static_cast<std::size_t>(RecLen(n));
  if (RealRing.size() != kRingSlots) RealRing.resize(kRingSlots);
  for (int k = 0; k < kRingSlots; ++k) {
    const std::size_t at = static_cast<std::size_t>(k) * len;
    if (at + len <= bytes.size()) DecodeRecord(bytes.data() + at, n, RealRing[k]);
    else EmptyEntry(RealRing[k], n);
  }
}

// A kept sample must sit in the slot its time gives at the current cycle;
// samples taken at another cycle would be drawn and exported at wrong times.
bool FitsSlot(const RealSampleRec& e, int k, int cycle) {
  // The time must be a multiple of the cycle (at 10 s, time 35 never fits). The 1-based slot
  // GetRealSlot gives is compared with the 0-based k, hence k + 1.
  if (cycle <= 0) return false;
  if (e.SampleTime % cycle != 0) return false;
  return GetRealSlot(e.SampleTime, cycle) == k + 1;
}

// The offsets are in registers and doubled into byte indexes of RealAnswerBuf. A zero cycle or
// channel count stores nothing.
void SampleSave(int n) {
  const int v = RealSampleOffsets[1];
  const int a = RealSampleOffsets[2];
  const int c = RealCycleSec;
  if (c <= 0 || n <= 0) return;
  if (RealRing.size() != kRingSlots) subRealBufferAlloc();
  RealSampleRec rec;
  rec.SampleTime = RealSampleTime;
  rec.Values.resize(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) rec.Values[j] = GetStrToWord(2 * (v + j));
  rec.Valid = 1;
  rec.Spare = 0;

  RealAlarmState.resize(static_cast<std::size_t>(n));
  // Four channels share an alarm word at 4 bits each. Channel 5, for example, reads word 1 and
  // takes alarms 1..4 from bits 4..7; Alarm[0] stays unused.
  for (int i = 0; i < n; ++i) {
    const int r = i / 4, q = i % 4;
    const auto word = static_cast<std::uint16_t>(GetStrToWord(2 * (a + r)));
    for (int m = 1; m <= 4; ++m) RealAlarmState[i].Alarm[m] = (word >> (4 * q + m - 1)) & 1u;
  }

  const std::int32_t prev = RealSampleSlot;
  const std::int32_t slot = GetRealSlot(rec.SampleTime, c);
  RealSampleSlot = slot;
  // The slots of missed cycles, oldest first.
  std::vector<std::int32_t> gap;
  // prev 0 means no sample yet in this run, so there is no gap. For example, prev 100 and slot 103
  // blank 101 and 102. A wrap from prev 86399 to slot 2 blanks 86400 and then 1, while 86400
  // followed by 1 is the normal step. The same slot twice blanks nothing.
  if (prev != 0) {
    if (slot > prev + 1) {
      for (std::int32_t s = prev + 1; s < slot; ++s) gap.push_back(s);
    } else if (slot < prev && !(slot == 1 && prev == kRingSlots)) {
      for (std::int32_t s = prev + 1; s <= kRingSlots; ++s) gap.push_back(s);
      for (std::int32_t s = 1; s < slot; ++s) gap.push_back(s);
    }
  }
  // The ring first: sampling goes on in memory when the file cannot be written.
  for (std::int32_t s : gap) EmptyEntry(RealRing[s - 1], n);
  RealRing[slot - 1] = rec;

  const std::size_t len = static_cast<std::size_t>(RecLen(n));
  platform::BinFile f;
  bool ok = OpenForWrite(f);
  std::vector<char> buf(len, 0);
  if (ok && !gap.empty()) {
    // Runs of consecutive slots go out in one write each.
    std::size_t i = 0;
    // The wrap gap 86400, 1 is not consecutive, so it goes out in two writes.
    while (ok && i < gap.size()) {
      std::size_t j = i;
      while (j + 1 < gap.size() && gap[j + 1] == gap[j] + 1) ++j;
      const std::string zeros((j - i + 1) * len, '\0');
      ok = f.WriteAt(static_cast<std::int64_t>(gap[i] - 1) * static_cast<std::int64_t>(len), zeros.data(), zeros.size());
      i = j + 1;
    }
  }
  if (ok) {
    EncodeRecord(rec, n, buf.data());
    ok = f.WriteAt(static_cast<std::int64_t>(slot - 1) * static_cast<std::int64_t>(len), buf.data(), len);
  }
  // A failed close counts as a failed store.
  if (f.IsOpen() && !f.Close()) ok = false;
  if (ok) RealFileError = false;
  else subRealFileError();
}

// Samples older than one full ring span before the current sample time are dropped. At a 1 s cycle
// with the sample time at 100000, the limit is 13600.
void FileLoad(int n) {
  const std::int64_t t0 = RealSampleTime;
  const int c = RealCycleSec;
  ReadRing(n);
  const std::int64_t limit = t0 - static_cast<std::int64_t>(kRingSlots) * c;
  std::vector<int> emptied;
  for (int k = 0; k < kRingSlots; ++k) {
    RealSampleRec& e = RealRing[k];
    if (e.Valid == 1 && (e.SampleTime < limit || !FitsSlot(e, k, c))) {
      EmptyEntry(e, n);
      emptied.push_back(k);
    }
  }
  // A missing file reads as all empty, so nothing is emptied and it is never opened.
  if (emptied.empty()) return;
  platform::BinFile f;
  bool ok = f.Open(RealTimeFilePath(), platform::BinFile::ReadWrite);
  const std::string zeros(static_cast<std::size_t>(RecLen(n)), '\0');
  for (int k : emptied) {
    if (!ok) break;
    ok = f.WriteAt(static_cast<std::int64_t>(k) * RecLen(n), zeros.data(), zeros.size());
  }
  if (f.IsOpen() && !f.Close()) ok = false;
  if (!ok) subRealFileError();
}

void PutText(std::string& out, const std::string& text, std::size_t width) { out += FixText(text, width); }

}  // namespace

std::string RealSetFilePath() { return platform::AppFile("RealSetFile"); }
std::string RealTimeFilePath() { return platform::AppFile("RealTimeFile"); }

void subRealFileError() {
  RealFileError = true;
  if (RealTrendForm) RealTrendForm->SetStateText(core::UiText(19751));
}

void subRealFileSave30() { SampleSave(30); }
void subRealFileSave72() { SampleSave(72); }
void subRealFileLoad30() { FileLoad(30); }
void subRealFileLoad72() { FileLoad(72); }

// Only the serial, each channel's input type, decimals, common-decimal flag and scale kind, the
// common decimals and the cycle are compared. Tags, colours and scales may change without losing
// samples. A channel beyond either vector counts as changed.
bool FuncRealSetSame() {
  if (RealStoredSerial != RealIdentity.Serial) return false;
  for (int j = 0; j < RealChCount; ++j) {
    if (j >= static_cast<int>(RealChSetStored.size()) || j >= static_cast<int>(RealChSet.size())) return false;
    const RealChSetRec& a = RealChSetStored[j];
    const RealChSetRec& b = RealChSet[j];
    if (a.InputType != b.InputType || a.Decimals != b.Decimals || a.CommonDecFlag != b.CommonDecFlag ||
        a.ScaleKind != b.ScaleKind)
      return false;
  }
  if (RealCommonDecStored != RealCommonDecimals) return false;
  if (RealStoredCycleSec != RealCycleSec) return false;
  return true;
}

// Layout: 32 identity bytes, then 68 per channel (two 8-byte tags and 13 words), 26 per group (a
// name and 10 members), 4 for the common decimals and 84 for 12 unit texts. That is 120 +
// 68·channels + 26·groups, the size FuncRealSetFileRead requires: 2264 bytes for 30 channels and 4
// groups.
bool FuncRealSetFileSave() {
  std::string out;
  PutText(out, RealIdentity.Model, 16);
  PutText(out, RealIdentity.Serial, 8);
  PutText(out, RealIdentity.Version, 8);
  for (int k = 0; k < RealChCount; ++k) {
    const RealChSetRec c = k < static_cast<int>(RealChSet.size()) ? RealChSet[k] : RealChSetRec{};
    PutText(out, c.Tag1, 8);
    PutText(out, c.Tag2, 8);
    for (std::int32_t v : {c.ColorNo, c.InputType, c.UnitNo, c.Decimals, c.Reg25, c.ScaleLow, c.ScaleHigh,
                           c.CommonDecFlag, c.ScaleKind, c.LogParam1, c.LogParam2, c.LogExp1, c.LogExp2})
      Put32(out, v);
  }
  for (int g = 0; g < RealGroupCount; ++g) {
    const RealGroupRec r = g < static_cast<int>(RealGroups.size()) ? RealGroups[g] : RealGroupRec{};
    PutText(out, r.Name, 16);
    for (std::uint8_t m : r.Members) out.push_back(static_cast<char>(m));
  }
  Put32(out, RealCommonDecimals);
  for (const std::string& u : RealUnitTexts) PutText(out, u, 7);
  return platform::WriteFileAtomically(RealSetFilePath(), out);
}

// Discarding deletes the time file and clears the ring. Deleting a file that does not exist is no
// error. The current settings become the stored ones that the next comparison uses.
void subRealKeepOrDiscard() {
  if (FuncRealSetSame()) {
    if (RealChCount == 30) subRealFileLoad30();
    else if (RealChCount == 72) subRealFileLoad72();
    return;
  }
  std::error_code ec;
  std::filesystem::remove(RealTimeFilePath(), ec);
  if (ec) subRealFileError();
  for (RealSampleRec& e : RealRing) EmptyEntry(e, RealChCount);
  RealStoredSerial = RealIdentity.Serial;
  RealChSetStored = RealChSet;
  RealCommonDecStored = RealCommonDecimals;
  RealStoredCycleSec = RealCycleSec;
}

// The family found from the model is taken as the channel count, with 8 groups for 72 and 4
// otherwise. The buffers and register map are set up before the length check, so a short file
// leaves them sized for that family.
bool FuncRealSetFileRead() {
  std::string b;
  if (!platform::ReadWholeFile(RealSetFilePath(), b) || b.size() < 32) return false;
  RealIdentity.Model = b.substr(0, 16);
  {
    const auto s = RealIdentity.Model.find_first_not_of(' ');
    const auto e = RealIdentity.Model.find_last_not_of(' ');
    RealIdentity.Model = FixText(s == std::string::npos ? std::string() : RealIdentity.Model.substr(s, e - s + 1), 16);
  }
  RealIdentity.Serial = b.substr(16, 8);
  RealIdentity.Version = b.substr(24, 8);
  const int family = GetFamilyOfModel(RealIdentity.Model);
  if (family == 0) {
    RealChCount = RealGroupCount = 0;
    return false;
  }
  RealChCount = static_cast<std::int16_t>(family);
  RealGroupCount = family == 72 ? 8 : 4;
  subRealBufferAlloc();
  subRealRegisterMap();
  const std::size_t need = 120 + 68u * RealChCount + 26u * RealGroupCount;
  if (b.size() < need) return false;
  std::size_t at = 32;
  for (int k = 0; k < RealChCount; ++k, at += 68) {
    RealChSetRec& c = RealChSet[k];
    c.Tag1 = b.substr(at, 8);
    c.Tag2 = b.substr(at + 8, 8);
    std::int32_t* f[] = {&c.ColorNo, &c.InputType, &c.UnitNo, &c.Decimals, &c.Reg25, &c.ScaleLow, &c.ScaleHigh,
                         &c.CommonDecFlag, &c.ScaleKind, &c.LogParam1, &c.LogParam2, &c.LogExp1, &c.LogExp2};
    for (int i = 0; i < 13; ++i) *f[i] = Get32(b.data() + at + 16 + 4 * i);
  }
  for (int g = 0; g < RealGroupCount; ++g, at += 26) {
    RealGroups[g].Name = b.substr(at, 16);
    for (int j = 0; j < 10; ++j) {
      const auto m = static_cast<std::uint8_t>(b[at + 16 + j]);
      // Member numbers above the channel count read as 0.
      RealGroups[g].Members[j] = m <= RealChCount ? m : 0;
    }
  }
  RealCommonDecimals = Get32(b.data() + at);
  at += 4;
  for (int i = 0; i < 12; ++i, at += 7) RealUnitTexts[i] = b.substr(at, 7);
  return true;
}

// Unlike the phase-6 reload, there is no age limit here. RealSampleSlot moves to the newest kept
// sample's slot, so the next store counts its gap from there; with no sample it stays as it was.
void subRealTimeFileRestore() {
  const int n = RealChCount;
  if (n != 30 && n != 72) return;
  ReadRing(n);
  std::int32_t newest = 0;
  for (int k = 0; k < kRingSlots; ++k) {
    RealSampleRec& e = RealRing[k];
    if (e.Valid == 1 && !FitsSlot(e, k, RealCycleSec)) {
      EmptyEntry(e, n);
      continue;
    }
    if (e.SampleTime > newest) newest = e.SampleTime;
  }
  if (newest != 0 && RealCycleSec > 0) RealSampleSlot = GetRealSlot(newest, RealCycleSec);
}

}  // namespace realtime
