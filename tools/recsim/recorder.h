#pragma once
// The simulated recorder: its identity, configuration, channel values and
// alarms, and the register groups that lay them out in the MODBUS register
// space. A further register group is one more entry in RegisterGroups().
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace recsim {

struct ChannelConfig {
  std::string tag1, tag2;  // CP932 bytes
  int color = 1, inputType = 1, unitNo = 1, decimals = 1, reg25 = 0;
  int scaleLow = 0, scaleHigh = 1000, commonDecFlag = 0;
  int scaleKind = 0, logParam1 = 0, logParam2 = 0, logExp1 = 0, logExp2 = 0;
  // Alarm levels 1..4 as the serial link reads them: type (0 none), raw
  // value, hysteresis code.
  std::array<int, 4> alarmType{}, alarmValue{}, alarmHc{};
};

struct DiConfig {
  std::string tag;  // CP932 bytes
  int color = 1, low = 0, high = 1, recKind = 1;
};

struct GroupConfig {
  std::string name;  // CP932 bytes
  std::array<int, 10> members{};
};

// How a channel's raw value follows the simulator's clock.
struct ValueSource {
  enum Kind { Const, Ramp, Sine, Seq, Clock } kind = Sine;
  double period = 60, lo = 0, hi = 1000;
  std::vector<int> seq;
  std::size_t seqPos = 0;
};

struct Recorder {
  int family = 30;  // 30 or 72 channels
  int station = 1;
  std::string model, serial, version;
  std::array<ChannelConfig, 72> channels;
  std::array<GroupConfig, 8> groups;
  std::array<std::string, 12> units;
  int commonDecimals = 0;
  std::array<ValueSource, 72> values;
  std::array<std::array<bool, 4>, 72> alarms{};
  // The five digital inputs of the serial link's register map; bit n-1 of
  // diBits is input n.
  std::array<DiConfig, 5> dis;
  int diBits = 0;
  // Clock: seconds since 1970 of the recorder, running at `rate` from the
  // moment it was set.
  double clockBase = 0, clockSetAt = 0, clockRate = 1;
  bool clockScripted = false;

  int ChannelCount() const { return family == 72 ? 72 : 30; }
  int GroupCount() const { return family == 72 ? 8 : 4; }
  double Now() const;
  // The raw value of channel ch (0-based) now; `advance` steps a sequence.
  std::int16_t ValueOf(int ch, bool advance);
};

// The family's defaults: identity, channels with tags and colours, groups of
// ten channels, unit texts, sine waves of different periods.
void SetFamily(Recorder& r, int family);

// One 16-bit register space of each kind (index = register address 0..).
struct RegisterSpace {
  std::vector<std::uint16_t> holding = std::vector<std::uint16_t>(10000);  // 4xxxx, address = n - 40001
  std::vector<std::uint16_t> input = std::vector<std::uint16_t>(10000);    // 3xxxx, address = n - 30001
  void Word(int regNo, int value);
  // A text of `bytes` bytes from register regNo on, two characters to a
  // register, the first in the register's low byte, blank-filled.
  void Text(int regNo, const std::string& text, int bytes);
};

// A group of registers the recorder serves: where it starts for each family,
// and how it is filled. `sample` marks the group whose reading takes a sample
// (a value sequence advances).
struct RegisterGroup {
  const char* name;
  int start30, start72;  // 0: not served by that family
  int registers30, registers72;
  std::function<void(Recorder&, RegisterSpace&, int start, bool advance)> fill;
  bool sample = false;
};

const std::vector<RegisterGroup>& RegisterGroups();

// Fills the whole register space from the recorder's state.
void FillRegisters(Recorder& r, RegisterSpace& space, bool advanceSample);

// The register group that begins at register number regNo for r's family.
const RegisterGroup* GroupAt(const Recorder& r, int regNo);

}  // namespace recsim
