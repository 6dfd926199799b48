/*
 * Builds the register image of a simulated recorder in a MODBUS-style register space.
 * RegisterGroups() is a table: each entry gives a block's first register and size for each family,
 * plus a fill function. FillRegisters zeroes every served block and then runs each fill. The fills
 * write through RegisterSpace::Word and Text, which send 3xxxx numbers to the input table and all
 * others to the holding table. The two sample blocks read live values from Recorder::ValueOf,
 * which evaluates each channel's ValueSource at Recorder::Now(). SetFamily fills in the
 * configuration that the fills copy out.
 */
#include "recorder.h"

#include <chrono>
#include <cmath>

namespace recsim {
namespace {

// Fractional seconds since the epoch from the system clock; Now() builds the scripted clock on top
// of it.
double WallSeconds() {
  using namespace std::chrono;
  return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

void FillAlarmBits(Recorder& r, RegisterSpace& s, int first, int regs, int n);

// Registers of the real-time data: identity, channel settings, groups,
// common decimals, unit texts and the sample block.
void FillIdentity(Recorder& r, RegisterSpace& s, int start, bool) {
  s.Text(start + 0, r.model, 16);
  s.Text(start + 16, r.serial, 8);
  s.Text(start + 24, r.version, 8);
}

void FillChannels(Recorder& r, RegisterSpace& s, int start, bool) {
  for (int k = 0; k < r.ChannelCount(); ++k) {
    const ChannelConfig& c = r.channels[k];
    // Each channel takes a 64-register stride. Offsets without a write stay at the zero
    // FillRegisters cleared them to.
    const int b = start + 64 * k;
    s.Text(b + 0, c.tag1, 8);
    s.Text(b + 4, c.tag2, 8);
    s.Word(b + 8, c.color);
    s.Word(b + 9, c.inputType);
    s.Word(b + 11, c.unitNo);
    s.Word(b + 13, c.logParam1);
    s.Word(b + 14, c.logParam2);
    s.Word(b + 15, c.logExp1);
    s.Word(b + 16, c.logExp2);
    s.Word(b + 17, c.decimals);
    s.Word(b + 19, c.scaleKind);
    s.Word(b + 25, c.reg25);
    s.Word(b + 27, c.scaleLow);
    s.Word(b + 28, c.scaleHigh);
    s.Word(b + 35, c.commonDecFlag);
  }
}

void FillGroups(Recorder& r, RegisterSpace& s, int start, bool) {
  for (int g = 0; g < r.GroupCount(); ++g) {
    // 18 registers a group: 16 name bytes fill b..b+7, and the ten member numbers fill b+8..b+17.
    const int b = start + 18 * g;
    s.Text(b, r.groups[g].name, 16);
    for (int j = 0; j < 10; ++j) s.Word(b + 8 + j, r.groups[g].members[j]);
  }
}

void FillCommonDecimals(Recorder& r, RegisterSpace& s, int start, bool) { s.Word(start + 16, r.commonDecimals); }

void FillUnits(Recorder& r, RegisterSpace& s, int start, bool) {
  // The stride is 7 registers a unit, so the 12 units span the 84 registers the table gives this
  // block.
  for (int i = 0; i < 12; ++i) s.Text(start + 7 * i, r.units[i], 7);
}

// Registers 0..5 unused; alarm bits from register 6, four bits a channel;
// values from register 14 (30 channels) or 24 (72 channels).
void FillSample(Recorder& r, RegisterSpace& s, int start, bool advance) {
  const int n = r.ChannelCount();
  // Register counts match the table: the 30-channel family uses 6 + 8 + 30 = 44 registers, and the
  // 72-channel family uses 24 + 72 = 96.
  FillAlarmBits(r, s, start + 6, r.family == 72 ? 18 : 8, n);
  const int first = start + (r.family == 72 ? 24 : 14);
  for (int ch = 0; ch < n; ++ch) s.Word(first + ch, r.ValueOf(ch, advance));
}

// Alarm bits of channels 0..n-1 from register `first` on: four channels a
// register, bit 4(c'-1)+(L-1) for level L of the c'-th channel.
void FillAlarmBits(Recorder& r, RegisterSpace& s, int first, int regs, int n) {
  for (int a = 0; a < regs; ++a) {
    int bits = 0;
    for (int q = 0; q < 4; ++q) {
      const int ch = 4 * a + q;
      if (ch >= n) break;
      // Example: 0-based channel 5 with level 2 set gives a = 1, q = 1, m = 1, so bit 5 of
      // register first+1.
      for (int m = 0; m < 4; ++m)
        if (r.alarms[ch][m]) bits |= 1 << (4 * q + m);
    }
    s.Word(first + a, bits);
  }
}

// The serial link's register map (InitSet.txt in data/): the groups below
// start where that map puts them. Whatever the family, the link reads 30
// channels, 5 digital inputs and 4 display groups.
constexpr int kLinkChannels = 30;

void FillLinkHeader(Recorder& r, RegisterSpace& s, int start, bool) {
  s.Text(start + 0, r.model, 32);
  s.Text(start + 16, r.serial, 16);
  s.Text(start + 24, r.version, 12);
}

void FillLinkUnits(Recorder& r, RegisterSpace& s, int start, bool) {
  for (int i = 0; i < 12; ++i) s.Text(start + 4 * i, r.units[i], 8);
}

void FillLinkChannels(Recorder& r, RegisterSpace& s, int start, bool) {
  // Always 30 channels, whatever the family, so a 72-channel recorder exposes only its first 30
  // here.
  for (int k = 0; k < kLinkChannels; ++k) {
    const ChannelConfig& c = r.channels[k];
    const int b = start + 20 * k;
    s.Text(b + 0, c.tag1, 8);
    s.Word(b + 4, c.color);
    s.Word(b + 5, c.decimals);
    s.Word(b + 6, c.scaleLow);
    s.Word(b + 7, c.scaleHigh);
    s.Word(b + 8, c.unitNo);
    s.Word(b + 9, c.inputType);
    s.Word(b + 10, 1);  // one value a record
    s.Word(b + 11, c.scaleKind);
    s.Word(b + 12, c.logParam1);
    s.Word(b + 13, c.logParam2);
    s.Word(b + 14, c.logExp1);
    s.Word(b + 15, c.logExp2);
  }
}

void FillLinkAlarms(Recorder& r, RegisterSpace& s, int start, bool) {
  for (int k = 0; k < kLinkChannels; ++k) {
    const ChannelConfig& c = r.channels[k];
    for (int j = 0; j < 4; ++j) {
      // Each channel takes 12 registers, three per alarm level: type, value and hysteresis code.
      const int b = start + 12 * k + 3 * j;
      s.Word(b, c.alarmType[j]);
      s.Word(b + 1, c.alarmValue[j]);
      s.Word(b + 2, c.alarmHc[j]);
    }
  }
}

void FillLinkInputs(Recorder& r, RegisterSpace& s, int start, bool) {
  for (int d = 0; d < 5; ++d) {
    const DiConfig& c = r.dis[d];
    const int b = start + 8 * d;
    s.Text(b, c.tag, 8);
    s.Word(b + 4, c.color);
    s.Word(b + 5, c.low);
    s.Word(b + 6, c.high);
    s.Word(b + 7, c.recKind);
  }
}

void FillLinkGroups(Recorder& r, RegisterSpace& s, int start, bool) {
  for (int g = 0; g < 4; ++g) {
    const int b = start + 20 * g;
    for (int j = 0; j < 10; ++j) s.Word(b + j, r.groups[g].members[j]);
    s.Text(b + 10, r.groups[g].name, 16);
  }
}

// Time (low word first), inputs, alarm bits of channels 1..30, values.
void FillLinkSample(Recorder& r, RegisterSpace& s, int start, bool advance) {
  // Only the low 32 bits of the whole seconds are sent. For t = 0x12345678, start gets 0x5678 and
  // start+1 gets 0x1234.
  const auto t = static_cast<std::int64_t>(std::floor(r.Now()));
  s.Word(start, static_cast<int>(t & 0xFFFF));
  s.Word(start + 1, static_cast<int>((t >> 16) & 0xFFFF));
  // The mask keeps the five inputs, bits 0..4.
  s.Word(start + 2, r.diBits & 0x1F);
  FillAlarmBits(r, s, start + 3, 8, kLinkChannels);
  for (int ch = 0; ch < kLinkChannels; ++ch) s.Word(start + 11 + ch, r.ValueOf(ch, advance));
}

}  // namespace

double Recorder::Now() const {
  if (!clockScripted) return WallSeconds();
  // The scripted clock runs from clockBase at clockRate times wall time since clockSetAt. Example:
  // base 1000, set 10 s ago, rate 2 gives 1020.
  return clockBase + (WallSeconds() - clockSetAt) * clockRate;
}

std::int16_t Recorder::ValueOf(int ch, bool advance) {
  ValueSource& v = values[ch];
  const double t = Now();
  double x = 0;
  switch (v.kind) {
    case ValueSource::Const:
      x = v.lo;
      break;
    case ValueSource::Ramp: {
      // Example: period 60 at t = 90 gives f = 0.5, so the value is halfway from lo to hi. A
      // period of 0 or less holds the ramp at lo.
      const double f = v.period > 0 ? std::fmod(t, v.period) / v.period : 0;
      x = v.lo + (v.hi - v.lo) * f;
      break;
    }
    case ValueSource::Sine: {
      const double w = v.period > 0 ? 2 * M_PI * t / v.period : 0;
      // Each channel's phase is shifted by 0.7 rad, so channels with the same period still differ.
      x = (v.lo + v.hi) / 2 + (v.hi - v.lo) / 2 * std::sin(w + ch * 0.7);
      break;
    }
    case ValueSource::Seq:
      // An empty sequence yields 0. The position wraps modulo the sequence length and moves only
      // when advance is set, so repeated reads without advance repeat a value.
      if (v.seq.empty()) break;
      x = v.seq[v.seqPos % v.seq.size()];
      if (advance) ++v.seqPos;
      break;
    case ValueSource::Clock:
      x = std::fmod(std::floor(t), 30000.0);
      break;
  }
  // Rounded, then clamped to the int16 range, so values outside it read as -32768 or 32767 rather
  // than wrapping.
  x = std::round(x);
  if (x < -32768) x = -32768;
  if (x > 32767) x = 32767;
  return static_cast<std::int16_t>(x);
}

void SetFamily(Recorder& r, int family) {
  // Any family other than 72 becomes 30.
  r.family = family == 72 ? 72 : 30;
  const bool big = r.family == 72;
  r.model = big ? "LBQ7200 SIM" : "KZT3000 SIM";
  r.serial = big ? "S7200001" : "S3000001";
  r.version = "R15.01";
  r.commonDecimals = 0;
  const int n = r.ChannelCount();
  // All 72 slots are set whatever the family, so switching families later finds defaults in every
  // slot. Example sine for k = 71: period 770, lo 455, hi 545.
  for (int k = 0; k < 72; ++k) {
    ChannelConfig c;
    char buf[16];
    std::snprintf(buf, sizeof buf, "TAG%02d", k + 1);
    c.tag1 = buf;
    std::snprintf(buf, sizeof buf, "LOOP%02d", k + 1);
    c.tag2 = buf;
    c.color = k % 14 + 1;
    c.inputType = 1;
    c.unitNo = 1;
    c.decimals = 1;
    c.scaleLow = 0;
    c.scaleHigh = 1000;
    c.alarmType = {1, 2, 0, 0};  // high and low limit
    c.alarmValue = {850, 150, 0, 0};
    r.channels[k] = c;
    ValueSource v;
    v.kind = ValueSource::Sine;
    v.period = 60 + 10 * k;
    v.lo = 100 + 5 * k;
    v.hi = 900 - 5 * k;
    r.values[k] = v;
    r.alarms[k] = {};
  }
  for (int g = 0; g < 8; ++g) {
    GroupConfig gc;
    gc.name = "GROUP" + std::to_string(g + 1);
    for (int j = 0; j < 10; ++j) {
      const int ch = 10 * g + j + 1;
      // Group g holds channels 10g+1..10g+10, or 0 past the channel count or the family's group
      // count. Example: with 30 channels, the fourth group (31..40) is all zeros.
      gc.members[j] = g < r.GroupCount() && ch <= n ? ch : 0;
    }
    r.groups[g] = gc;
  }
  static const char* kUnits[12] = {"kPa", "m3/h", "L/min", "ppm", "rpm", "mm", "kg", "t/h", "%RH", "pH", "mS/cm", "Nm3/h"};
  for (int i = 0; i < 12; ++i) r.units[i] = kUnits[i];
  for (int d = 0; d < 5; ++d) {
    DiConfig c;
    c.tag = "DI" + std::to_string(d + 1);
    c.color = d + 1;
    r.dis[d] = c;
  }
  r.diBits = 0;
}

void RegisterSpace::Word(int regNo, int value) {
  const int table = regNo / 10000;
  // Example: 40001 maps to holding[0] and 30087 to input[86]. Addresses outside 0..9999, such as
  // 40000, are dropped without a write.
  const int addr = regNo % 10000 - 1;
  auto& v = table == 3 ? input : holding;
  if (addr >= 0 && addr < static_cast<int>(v.size())) v[addr] = static_cast<std::uint16_t>(value & 0xFFFF);
}

void RegisterSpace::Text(int regNo, const std::string& text, int bytes) {
  for (int i = 0; i < bytes; i += 2) {
    const auto at = [&](int j) -> int {
      return j < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[j]) : 0x20;
    };
    // The first character goes in the low byte. A missing character, or the high half of the last
    // register when bytes is odd, is a blank. Example: "AB" in 4 bytes gives 0x4241, then 0x2020.
    Word(regNo + i / 2, at(i) | (i + 1 < bytes ? at(i + 1) << 8 : 0x2000));
  }
}

const std::vector<RegisterGroup>& RegisterGroups() {
  static const std::vector<RegisterGroup> groups = {
      // The 30-channel family's identity block; a 72-channel recorder
      // answers it too, with a model of its own family left empty.
      {"identity 30", 44001, 44001, 30, 30,
       [](Recorder& r, RegisterSpace& s, int st, bool a) {
         // For the 72 family this block is cleared and left zero. Its range 44001..44030 lies
         // inside that family's channel settings block (40001..44608).
         if (r.family == 30) FillIdentity(r, s, st, a);
       }},
      {"identity 72", 0, 47901, 0, 30, FillIdentity},
      {"channel settings", 40001, 40001, 64 * 30, 64 * 72, FillChannels},
      {"display groups", 42425, 45825, 18 * 4, 18 * 8, FillGroups},
      {"common decimals", 43032, 47482, 33, 33, FillCommonDecimals},
      {"unit texts", 43301, 47751, 84, 84, FillUnits},
      {"samples", 30087, 30077, 44, 96, FillSample, true},
      {"link header", 48001, 48001, 30, 30, FillLinkHeader},
      {"link units", 48041, 48041, 48, 48, FillLinkUnits},
      {"link channels", 48101, 48101, 600, 600, FillLinkChannels},
      {"link alarms", 48701, 48701, 360, 360, FillLinkAlarms},
      {"link inputs", 49101, 49101, 40, 40, FillLinkInputs},
      {"link groups", 49201, 49201, 80, 80, FillLinkGroups},
      {"link samples", 31001, 31001, 50, 50, FillLinkSample, true},
  };
  return groups;
}

void FillRegisters(Recorder& r, RegisterSpace& space, bool advanceSample) {
  // Only the groups' own registers are cleared: the file-transfer mailbox
  // keeps what was written to it and what the card answered.
  for (const RegisterGroup& g : RegisterGroups()) {
    // The clears all run in one pass before any fill. Overlapping ranges, such as the one above,
    // are then zeroed before the channel fill writes there, and no fill is wiped by a later clear.
    const int start = r.family == 72 ? g.start72 : g.start30;
    const int count = r.family == 72 ? g.registers72 : g.registers30;
    // A start of 0 means that family does not serve the block.
    if (start)
      for (int i = 0; i < count; ++i) space.Word(start + i, 0);
  }
  for (const RegisterGroup& g : RegisterGroups()) {
    const int start = r.family == 72 ? g.start72 : g.start30;
    // Only the sample blocks pass advance on, so one FillRegisters call moves each sequence one
    // step per sample block that reads it.
    if (start) g.fill(r, space, start, g.sample && advanceSample);
  }
}

const RegisterGroup* GroupAt(const Recorder& r, int regNo) {
  for (const RegisterGroup& g : RegisterGroups())
    if ((r.family == 72 ? g.start72 : g.start30) == regNo) return &g;
  return nullptr;
}

}  // namespace recsim
