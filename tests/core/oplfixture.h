#pragma once
// A minimal writer of measurement files for the work-file tests and the
// benchmark, written from the file layouts, and the slot geometry the load
// would compute for such a file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zvtest {

struct FixAnalog {
  bool pair = false;  // two values (minimum, maximum) per record
  int decimals = 0;
};
struct FixDi {
  int no = 1;  // input number 1..8
  bool two = true;
};
struct FixLayout {
  std::vector<FixAnalog> analog;
  std::vector<FixDi> di;
  bool text = false;
  int sampleCode = 0;                   // 0: one record per second
  std::int32_t firstTime = 1'700'000'000;  // any time
};

// Value slots of one record: per analog channel 2 (pair) or 1 raw values, then
// per digital input 2 or 1 states, in table order.
int ValueSlots(const FixLayout& layout);
using ValueFn = std::function<void(std::int64_t record, std::int16_t* slots)>;

std::int32_t FixRecSize(const FixLayout& layout);
std::int32_t FixDataStart(const FixLayout& layout);
int FixSamplePeriod(int code);

// Writes the file; false when it cannot be written.
bool WriteMeasFile(const std::string& path, const FixLayout& layout, std::int64_t records, const ValueFn& values);

// Fills the slot's FileRec (channel tables and geometry) and SamplePeriod the
// way the load does for such a file, and makes it the current slot.
void SetupSlot(int slot, const FixLayout& layout, const std::string& path, std::int64_t records);

// A 7-character value field of a text record.
std::string FixValueText(std::int16_t raw, int decimals);

}  // namespace zvtest
