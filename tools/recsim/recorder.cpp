#include "recorder.h"

#include <chrono>
#include <cmath>

namespace recsim {
namespace {

double WallSeconds() {
  using namespace std::chrono;
  return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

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
    const int b = start + 18 * g;
    s.Text(b, r.groups[g].name, 16);
    for (int j = 0; j < 10; ++j) s.Word(b + 8 + j, r.groups[g].members[j]);
  }
}

void FillCommonDecimals(Recorder& r, RegisterSpace& s, int start, bool) { s.Word(start + 16, r.commonDecimals); }

void FillUnits(Recorder& r, RegisterSpace& s, int start, bool) {
  for (int i = 0; i < 12; ++i) s.Text(start + 7 * i, r.units[i], 7);
}

// Registers 0..5 unused; alarm bits from register 6, four bits a channel;
// values from register 14 (30 channels) or 24 (72 channels).
void FillSample(Recorder& r, RegisterSpace& s, int start, bool advance) {
  const int n = r.ChannelCount();
  const int alarmRegs = r.family == 72 ? 18 : 8;
  for (int a = 0; a < alarmRegs; ++a) {
    int bits = 0;
    for (int q = 0; q < 4; ++q) {
      const int ch = 4 * a + q;
      if (ch >= n) break;
      for (int m = 0; m < 4; ++m)
        if (r.alarms[ch][m]) bits |= 1 << (4 * q + m);
    }
    s.Word(start + 6 + a, bits);
  }
  const int first = start + (r.family == 72 ? 24 : 14);
  for (int ch = 0; ch < n; ++ch) s.Word(first + ch, r.ValueOf(ch, advance));
}

}  // namespace

double Recorder::Now() const {
  if (!clockScripted) return WallSeconds();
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
      const double f = v.period > 0 ? std::fmod(t, v.period) / v.period : 0;
      x = v.lo + (v.hi - v.lo) * f;
      break;
    }
    case ValueSource::Sine: {
      const double w = v.period > 0 ? 2 * M_PI * t / v.period : 0;
      x = (v.lo + v.hi) / 2 + (v.hi - v.lo) / 2 * std::sin(w + ch * 0.7);
      break;
    }
    case ValueSource::Seq:
      if (v.seq.empty()) break;
      x = v.seq[v.seqPos % v.seq.size()];
      if (advance) ++v.seqPos;
      break;
    case ValueSource::Clock:
      x = std::fmod(std::floor(t), 30000.0);
      break;
  }
  x = std::round(x);
  if (x < -32768) x = -32768;
  if (x > 32767) x = 32767;
  return static_cast<std::int16_t>(x);
}

void SetFamily(Recorder& r, int family) {
  r.family = family == 72 ? 72 : 30;
  const bool big = r.family == 72;
  r.model = big ? "LBQ7200 SIM" : "KZT3000 SIM";
  r.serial = big ? "S7200001" : "S3000001";
  r.version = "R15.01";
  r.commonDecimals = 0;
  const int n = r.ChannelCount();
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
      gc.members[j] = g < r.GroupCount() && ch <= n ? ch : 0;
    }
    r.groups[g] = gc;
  }
  static const char* kUnits[12] = {"kPa", "m3/h", "L/min", "ppm", "rpm", "mm", "kg", "t/h", "%RH", "pH", "mS/cm", "Nm3/h"};
  for (int i = 0; i < 12; ++i) r.units[i] = kUnits[i];
}

void RegisterSpace::Word(int regNo, int value) {
  const int table = regNo / 10000;
  const int addr = regNo % 10000 - 1;
  auto& v = table == 3 ? input : holding;
  if (addr >= 0 && addr < static_cast<int>(v.size())) v[addr] = static_cast<std::uint16_t>(value & 0xFFFF);
}

void RegisterSpace::Text(int regNo, const std::string& text, int bytes) {
  for (int i = 0; i < bytes; i += 2) {
    const auto at = [&](int j) -> int {
      return j < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[j]) : 0x20;
    };
    Word(regNo + i / 2, at(i) | (i + 1 < bytes ? at(i + 1) << 8 : 0x2000));
  }
}

const std::vector<RegisterGroup>& RegisterGroups() {
  static const std::vector<RegisterGroup> groups = {
      // The 30-channel family's identity block; a 72-channel recorder
      // answers it too, with a model of its own family left empty.
      {"identity 30", 44001, 44001, 30, 30,
       [](Recorder& r, RegisterSpace& s, int st, bool a) {
         if (r.family == 30) FillIdentity(r, s, st, a);
       }},
      {"identity 72", 0, 47901, 0, 30, FillIdentity},
      {"channel settings", 40001, 40001, 64 * 30, 64 * 72, FillChannels},
      {"display groups", 42425, 45825, 18 * 4, 18 * 8, FillGroups},
      {"common decimals", 43032, 47482, 33, 33, FillCommonDecimals},
      {"unit texts", 43301, 47751, 84, 84, FillUnits},
      {"samples", 30087, 30077, 44, 96, FillSample, true},
  };
  return groups;
}

void FillRegisters(Recorder& r, RegisterSpace& space, bool advanceSample) {
  std::fill(space.holding.begin(), space.holding.end(), 0);
  std::fill(space.input.begin(), space.input.end(), 0);
  for (const RegisterGroup& g : RegisterGroups()) {
    const int start = r.family == 72 ? g.start72 : g.start30;
    if (start) g.fill(r, space, start, g.sample && advanceSample);
  }
}

const RegisterGroup* GroupAt(const Recorder& r, int regNo) {
  for (const RegisterGroup& g : RegisterGroups())
    if ((r.family == 72 ? g.start72 : g.start30) == regNo) return &g;
  return nullptr;
}

}  // namespace recsim
