/*
 * Builds answer frames for FakeLine scripts: WithCrc appends GetCrcBytes' two bytes, and
 * ReadAnswer echoes slave and function, adds the byte count and writes each word high byte first.
 */
#include "link/fakeline.h"

namespace linktest {

reclink::Bytes WithCrc(reclink::Bytes f) {
  auto c = reclink::GetCrcBytes(f.data(), f.size());
  f.push_back(c[0]);
  f.push_back(c[1]);
  return f;
}

reclink::Bytes ReadAnswer(const reclink::Bytes& request, const std::vector<std::uint16_t>& words) {
  reclink::Bytes f{request[0], request[1], static_cast<std::uint8_t>(2 * words.size())};
  for (auto w : words) {
    f.push_back(static_cast<std::uint8_t>(w >> 8));
    f.push_back(static_cast<std::uint8_t>(w & 0xFF));
  }
  return WithCrc(f);
}

}  // namespace linktest
