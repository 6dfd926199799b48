#include "platform/crc16.h"

namespace platform {

// Bit by bit: the frames are at most a few hundred bytes.
std::uint16_t Crc16Modbus(const std::uint8_t* data, std::size_t length) {
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      const bool low = crc & 1u;
      crc >>= 1;
      if (low) crc ^= 0xA001;
    }
  }
  return crc;
}

}  // namespace platform
