/*
 * Builds the 256-entry table once, on first use, and runs the bytes through it one lookup each; an
 * empty input gives FFFFh.
 */
#include "platform/crc16.h"

namespace platform {

const std::array<std::uint16_t, 256>& Crc16ModbusTable() {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      std::uint16_t c = static_cast<std::uint16_t>(i);
      for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
      t[i] = c;
    }
    return t;
  }();
  return table;
}

std::uint16_t Crc16Modbus(const std::uint8_t* data, std::size_t length) {
  const auto& table = Crc16ModbusTable();
  std::uint16_t crc = 0xFFFF;
  // The byte XORed with the CRC's low byte picks the entry, and the CRC shifted right eight bits
  // is XORed with that entry.
  for (std::size_t i = 0; i < length; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
  return crc;
}

}  // namespace platform
