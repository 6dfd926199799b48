#pragma once
// The CRC of MODBUS RTU frames (CRC-16/MODBUS: start FFFFh, reflected
// polynomial A001h, no final inversion). It goes into the frame low byte first.
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// The lookup table of the reflected polynomial: entry i is i shifted right
// eight times, each shift that drops a 1 followed by an XOR with A001h.
const std::array<std::uint16_t, 256>& Crc16ModbusTable();

std::uint16_t Crc16Modbus(const std::uint8_t* data, std::size_t length);

}  // namespace platform
