#pragma once
// The measurement files the work-file benchmark generates: a given number of
// channels, a mix of pair and single-value channels and digital inputs, values
// that move and now and then carry the fault marks.
#include <cstdint>

#include "core/oplfixture.h"

namespace zvbench {

inline zvtest::FixLayout BenchLayout(int channels, bool text) {
  zvtest::FixLayout s;
  s.text = text;
  const int di = channels / 8 < 8 ? channels / 8 : 8;
  for (int i = 0; i < channels - di; ++i) s.analog.push_back({i % 2 == 0, i % 3});
  for (int j = 0; j < di; ++j) s.di.push_back({j + 1, j % 2 == 0});
  return s;
}

inline void BenchValues(std::int64_t r, std::int16_t* out, int slots) {
  const bool fault = r % 997 == 13;
  for (int k = 0; k < slots; ++k) {
    const std::int64_t v = (r * 7 + k * 131) % 2000 - 1000;
    out[k] = fault && k % 5 == 0 ? static_cast<std::int16_t>(-32768) : static_cast<std::int16_t>(v);
  }
}

}  // namespace zvbench
