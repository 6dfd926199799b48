#pragma once
// MODBUS RTU frames of the recorder link: the requests of functions 3, 4 and
// 16, their CRC-16, and the check of an answer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace reclink {

using Bytes = std::vector<std::uint8_t>;

inline std::array<std::uint16_t, 256> CrcTable{};
inline std::int16_t StationIndex = 0;

// Fills CrcTable and sets StationIndex to 0.
void subCrcTableInit();
// CRC-16/MODBUS of the first len bytes (at most 256 of them).
std::uint16_t GetCrc16(const std::uint8_t* bytes, std::size_t len);
// The CRC as its two bytes, low byte first.
std::array<std::uint8_t, 2> GetCrcBytes(const std::uint8_t* bytes, std::size_t len);

// Requests (StationIndex + 1 as the slave address). Empty after a failure.
Bytes GetFrameReadHolding(std::int32_t start, std::int32_t count);
Bytes GetFrameReadInput(std::int32_t start, std::int32_t count);
Bytes GetFrameWriteMultiple(std::int32_t start, std::int32_t count);  // values from SendReg
// type 1 function 3, 2 function 4, 4 function 16; empty for any other type.
Bytes GetModbusFrame(std::int16_t type, std::int32_t start, std::int32_t count);

// What an answer to a request is.
enum class AnswerKind {
  Incomplete,  // fewer bytes than a whole answer so far
  Good,        // the expected answer: address, function, length and CRC agree
  Exception,   // the recorder refused the request (function + 80h, with a valid CRC)
  Bad,         // a whole answer's worth of bytes that is not a valid answer
};
// Judges the bytes received so far for the request, expecting expectedLen
// bytes of a good answer.
AnswerKind CheckAnswer(const Bytes& request, const std::uint8_t* answer, std::size_t have, std::size_t expectedLen);

}  // namespace reclink
