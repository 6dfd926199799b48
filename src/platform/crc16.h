#pragma once
// The CRC of MODBUS RTU frames (CRC-16/MODBUS: start FFFFh, reflected
// polynomial A001h, no final inversion). It goes into the frame low byte first.
#include <cstddef>
#include <cstdint>

namespace platform {

std::uint16_t Crc16Modbus(const std::uint8_t* data, std::size_t length);

}  // namespace platform
