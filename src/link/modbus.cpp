/*
 * Builds MODBUS RTU requests for register reads and multi-register writes, addressed to
 * StationIndex + 1, and judges an answer against its request. Register fields go out high byte
 * first, the CRC low byte first.
 */
#include "link/modbus.h"

#include "link/comm.h"
#include "platform/crc16.h"

namespace reclink {

void subCrcTableInit() {
  CrcTable = platform::Crc16ModbusTable();
  StationIndex = 0;
}

std::uint16_t GetCrc16(const std::uint8_t* bytes, std::size_t len) {
  // The link's frames never pass 256 bytes before their CRC.
  return platform::Crc16Modbus(bytes, len < 256 ? len : 256);
}

std::array<std::uint8_t, 2> GetCrcBytes(const std::uint8_t* bytes, std::size_t len) {
  std::uint16_t c = GetCrc16(bytes, len);
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)};
}

namespace {
// The mask sends a negative SendReg value as its two's-complement 16 bits.
void Put16(Bytes& f, std::int32_t v) {
  f.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  f.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
void AddCrc(Bytes& f) {
  auto c = GetCrcBytes(f.data(), f.size());
  f.push_back(c[0]);
  f.push_back(c[1]);
}
Bytes ReadFrame(std::uint8_t function, std::int32_t start, std::int32_t count) {
  // A start or count out of range yields an empty frame; a good frame is 8 bytes: address,
  // function, start, count, CRC.
  if (start < 0 || start > 0xFFFF || count < 1 || count > 125) return {};
  Bytes f{static_cast<std::uint8_t>(StationIndex + 1), function};
  Put16(f, start);
  Put16(f, count);
  AddCrc(f);
  return f;
}
}  // namespace

Bytes GetFrameReadHolding(std::int32_t start, std::int32_t count) { return ReadFrame(3, start, count); }
Bytes GetFrameReadInput(std::int32_t start, std::int32_t count) { return ReadFrame(4, start, count); }

Bytes GetFrameWriteMultiple(std::int32_t start, std::int32_t count) {
  // The CRC covers at most 256 bytes: 124 registers at most.
  if (start < 0 || start > 0xFFFF || count < 1 || count > 124) return {};
  Bytes f{static_cast<std::uint8_t>(StationIndex + 1), 16};
  Put16(f, start);
  Put16(f, count);
  // With 124 registers the frame is 7 + 248 = 255 bytes before the CRC.
  f.push_back(static_cast<std::uint8_t>(2 * count));
  for (std::int32_t k = 0; k < count; ++k) Put16(f, SendReg[k]);
  AddCrc(f);
  return f;
}

Bytes GetModbusFrame(std::int16_t type, std::int32_t start, std::int32_t count) {
  switch (type) {
    case 1: return GetFrameReadHolding(start, count);
    case 2: return GetFrameReadInput(start, count);
    case 4: return GetFrameWriteMultiple(start, count);
    default: return {};
  }
}

AnswerKind CheckAnswer(const Bytes& request, const std::uint8_t* a, std::size_t have, std::size_t expectedLen) {
  // Bytes 4 and 5, the requested count, are read below, so a shorter request is Bad.
  if (request.size() < 6) return AnswerKind::Bad;
  const std::uint8_t fn = request[1];
  auto crcOk = [&](std::size_t len) {
    auto c = GetCrcBytes(a, len - 2);
    return a[len - 2] == c[0] && a[len - 1] == c[1];
  };
  // An exception answer is five bytes: address, function + 80h, code, CRC.
  if (have >= 5 && a[0] == request[0] && a[1] == (fn | 0x80) && crcOk(5)) return AnswerKind::Exception;
  // A refusal is shorter than a full answer, so it is tested first, as soon as five matching bytes
  // are in.
  if (have < expectedLen) return AnswerKind::Incomplete;
  if (have > expectedLen || a[0] != request[0] || a[1] != fn || !crcOk(expectedLen)) return AnswerKind::Bad;
  if (fn == 3 || fn == 4) {
    // Reading 50 registers expects 105 bytes, and the count byte must be 100, which is both 105 -
    // 5 and 2 × 50.
    if (a[2] != expectedLen - 5 || a[2] != 2 * ((request[4] << 8) | request[5])) return AnswerKind::Bad;
  } else if (fn == 16) {
    // The echo of the start and the count.
    if (expectedLen != 8 || a[2] != request[2] || a[3] != request[3] || a[4] != request[4] || a[5] != request[5])
      return AnswerKind::Bad;
  }
  // Other function codes pass on address, function and CRC alone.
  return AnswerKind::Good;
}

}  // namespace reclink
