/*
 * Turns the ring of samples into the bytes of a binary measurement file and hands that file to the
 * measurement loader. GetRealExportBytes lays down a fixed text header, a six-byte count block,
 * one 56-byte record per channel, one record per group, a two-byte 0xFF marker, and then
 * kRingSlots sample records, oldest first, each a 32-bit time followed by one 16-bit value per
 * channel. All values are little-endian and read from the shared realtime state at the time of the
 * call. subRealAnalyzeExport deletes the old files, writes the new image atomically and then opens
 * it.
 */
#include "realtime/export.h"

#include <filesystem>

#include "core/uitext.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/ui.h"

namespace realtime {
namespace {

// Truncates to 16 bits before writing the low byte first, so -2 becomes FE FF and 70000 wraps to
// 4464.
void Put16(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

// Writes four bytes, least significant first.
void Put32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// A byte field: a value the byte cannot hold is written as 0.
char Byte(std::int32_t v) { return static_cast<char>(v >= 0 && v <= 255 ? v : 0); }

// An exponent of a logarithmic channel may be -9..-1 (its two's complement).
char ExponentByte(std::int32_t v, bool log) {
  // Writes -3 as 253. Linear channels, and values outside -9..-1, go through Byte, so they come
  // out as 0 when negative.
  if (log && v >= -9 && v <= -1) return static_cast<char>(v + 256);
  return Byte(v);
}

// The time of the newest stored sample; the trend's right edge when the ring
// holds none.
std::int32_t NewestTime() {
  // RealSampleSlot is 1-based, and 0 means nothing has been stored yet. It is checked against the
  // ring's real size before indexing.
  if (RealSampleSlot >= 1 && RealSampleSlot <= kRingSlots && RealSampleSlot <= static_cast<int>(RealRing.size())) {
    const RealSampleRec& e = RealRing[RealSampleSlot - 1];
    if (e.Valid == 1 && e.SampleTime != 0) return e.SampleTime;
  }
  return RealWinEnd;
}

}  // namespace

std::string RealExportPath() { return platform::AppFile("SR00000.FDT"); }

std::string GetRealExportBytes() {
  const int n = RealChCount, g = RealGroupCount, c = RealCycleSec;
  std::string out;
  // The header is 108 bytes and each channel takes 56 bytes. The group share is only an estimate,
  // because a group writes as many member bytes as it holds.
  out.reserve(static_cast<std::size_t>(108 + 56 * n + 26 * g + 2) + static_cast<std::size_t>(kRingSlots) * (4 + 2 * n));
  out += FixText("SR00000.FDT", 32);
  out += "\r\n";
  out += FixText(FixText(RealIdentity.Model, 16), 32);
  out += "\r\n";
  out += FixText("SNo." + FixText(RealIdentity.Serial, 8), 20);
  out += FixText("Ver." + FixText(RealIdentity.Version, 8), 12);
  out += "\r\n";
  // The count block: zero, channel count, cycle index, two zeros, group count. A count above 255
  // is written as 0.
  out.push_back(0);
  out.push_back(Byte(n));
  out.push_back(Byte(GetCycleIndex(static_cast<std::int16_t>(c))));
  out.push_back(0);
  out.push_back(0);
  out.push_back(Byte(g));
  for (int i = 0; i < n; ++i) {
    // A channel beyond the tables is written from a default record, so exactly n records always
    // follow.
    const RealChRec ch = i < static_cast<int>(RealChTable.size()) ? RealChTable[i] : RealChRec{};
    const RealChSetRec set = i < static_cast<int>(RealChSet.size()) ? RealChSet[i] : RealChSetRec{};
    const bool log = set.ScaleKind != 0;
    out.push_back(Byte(i + 1));
    out += FixText(ch.Tag1, 8);
    out += FixText(ch.Tag2, 8);
    out.push_back(Byte(ch.ColorNo));
    out.push_back(Byte(ch.InputType));
    std::string unit(7, ' ');
    if (set.CommonDecFlag == 0 && ch.UnitNo >= 0 && ch.UnitNo < 168)
      unit = FixText(platform::ToCp932(core::UnitTable[ch.UnitNo]), 7);
    out += unit;
    Put16(out, ch.ScaleLow);
    Put16(out, ch.ScaleHigh);
    // A constant 1 byte sits between the scale range and the scale kind.
    out.push_back(1);
    out.push_back(Byte(set.ScaleKind));
    Put16(out, ch.LogParam1);
    Put16(out, ch.LogParam2);
    out.push_back(ExponentByte(ch.LogExp1, log));
    out.push_back(ExponentByte(ch.LogExp2, log));
    out.push_back(Byte(ch.Decimals));
    // Pads the record to 56 bytes: 39 bytes of fields plus 17 zeros.
    out.append(17, '\0');
  }
  for (int k = 0; k < g; ++k) {
    const RealGroupRec r = k < static_cast<int>(RealGroups.size()) ? RealGroups[k] : RealGroupRec{};
    out += FixText(r.Name, 16);
    for (std::uint8_t m : r.Members) out.push_back(static_cast<char>(m));
  }
  out += "\xFF\xFF";
  const std::int32_t newest = NewestTime();
  // When the newest sample is in slot 0 or the last slot, slot 1 is the oldest. Otherwise the
  // oldest slot is the one after RealSampleSlot. With RealSampleSlot 5, k=1 reads slot 6 and the
  // last k reads slot 5.
  const bool wrap = RealSampleSlot == 0 || RealSampleSlot == kRingSlots;
  for (int k = 1; k <= kRingSlots; ++k) {
    const int slot = wrap ? k : (RealSampleSlot + k - 1) % kRingSlots + 1;
    // Times step back from the newest at the cycle spacing, so the last record gets newest and the
    // one before it gets newest minus c. Each slot's own time is not used.
    Put32(out, static_cast<std::int32_t>(newest - static_cast<std::int64_t>(kRingSlots - k) * c));
    const RealSampleRec* e = slot <= static_cast<int>(RealRing.size()) ? &RealRing[slot - 1] : nullptr;
    // A missing slot or channel value is written as 0.
    for (int j = 0; j < n; ++j) Put16(out, e && j < static_cast<int>(e->Values.size()) ? e->Values[j] : 0);
  }
  return out;
}

void subRealAnalyzeExport() {
  // Any other channel count returns without a message and writes nothing.
  if (RealChCount != 30 && RealChCount != 72) return;
  std::error_code ec;
  // The companions of an old export would be read with the new file.
  for (const char* name : {"SR00000.FDT", "FR00000.FDT", "AR00000.FDT"})
    std::filesystem::remove(platform::AppFile(name), ec);
  // On failure the loader is not called.
  if (!platform::WriteFileAtomically(RealExportPath(), GetRealExportBytes())) {
    platform::MsgBox(core::UiText(11107), platform::vbOKOnly);
    return;
  }
  // When no loader is set, the file is written but not opened.
  if (OpenMeasFile) OpenMeasFile(RealExportPath());
}

}  // namespace realtime
