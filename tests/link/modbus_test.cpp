/*
 * Checks MODBUS RTU frames: the CRC table, and the bytes GetModbusFrame builds for request type 1
 * (function 3), type 2 (function 4) and type 4 (function 16, filled from SendReg). It also checks
 * the requests for which it returns an empty frame, and how CheckAnswer classes a reply by slave
 * address, function, length and CRC. With StationIndex 0, every frame is addressed to slave 1.
 */
#include <gtest/gtest.h>

#include "link/comm.h"
#include "link/modbus.h"
#include "support/testenv.h"

using namespace reclink;

namespace {

class Frames : public zvtest::StateTest {};

TEST_F(Frames, CrcTableAndRequestsMatchTheKnownBytes) {
  subCrcTableInit();
  EXPECT_EQ(CrcTable[0], 0x0000);
  EXPECT_EQ(CrcTable[1], 0xC0C1);
  EXPECT_EQ(CrcTable[2], 0xC181);
  EXPECT_EQ(CrcTable[255], 0x4040);
  EXPECT_EQ(StationIndex, 0);

  // The CRC goes low byte first, here 0xC5 then 0xCD.
  EXPECT_EQ(GetModbusFrame(1, 0, 10), (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}));
  EXPECT_EQ(GetModbusFrame(2, 0, 1), (Bytes{0x01, 0x04, 0x00, 0x00, 0x00, 0x01, 0x31, 0xCA}));
  SendReg[0] = 1;
  SendReg[1] = 2;
  // Start 0x0064 = 100, count 2, byte count 4, then each register high byte first.
  EXPECT_EQ(GetModbusFrame(4, 100, 2),
            (Bytes{0x01, 0x10, 0x00, 0x64, 0x00, 0x02, 0x04, 0x00, 0x01, 0x00, 0x02, 0x24, 0x75}));
  // A negative value goes as its 16-bit two's complement.
  SendReg[0] = -2;
  Bytes f = GetModbusFrame(4, 0, 1);
  EXPECT_EQ(f[7], 0xFF);
  EXPECT_EQ(f[8], 0xFE);
}

TEST_F(Frames, RequestsThatCannotBeSentAreEmpty) {
  EXPECT_TRUE(GetModbusFrame(3, 0, 1).empty());       // no such type
  EXPECT_TRUE(GetModbusFrame(1, -1, 1).empty());      // a lookup that failed
  EXPECT_TRUE(GetModbusFrame(1, 0, 126).empty());     // more than one answer holds
  EXPECT_TRUE(GetModbusFrame(4, 0, 125).empty());     // past the CRC's 256 bytes
  // 124 registers give 7 header bytes + 248 data bytes + 2 CRC bytes = 257, with the CRC over 255
  // bytes; 125 registers would put 257 bytes under the CRC.
  EXPECT_EQ(GetModbusFrame(4, 0, 124).size(), 257u);
}

TEST_F(Frames, AnswersAreJudgedByAddressFunctionLengthAndCrc) {
  const Bytes req = GetModbusFrame(1, 0, 2);
  auto crc = [](Bytes f) {
    auto c = GetCrcBytes(f.data(), f.size());
    f.push_back(c[0]);
    f.push_back(c[1]);
    return f;
  };
  const Bytes good = crc({0x01, 0x03, 0x04, 0x00, 0x01, 0x80, 0x00});
  struct Case {
    const char* what;
    Bytes answer;
    AnswerKind kind;
  } cases[] = {
      {"good", good, AnswerKind::Good},
      {"first half", Bytes(good.begin(), good.begin() + 4), AnswerKind::Incomplete},
      {"exception", crc({0x01, 0x83, 0x02}), AnswerKind::Exception},
      {"exception with a wrong CRC", {0x01, 0x83, 0x02, 0x00, 0x00}, AnswerKind::Incomplete},
      {"bad CRC", [&] { Bytes b = good; b.back() ^= 0x5A; return b; }(), AnswerKind::Bad},
      {"other slave", crc({0x02, 0x03, 0x04, 0x00, 0x01, 0x80, 0x00}), AnswerKind::Bad},
      {"other function", crc({0x01, 0x04, 0x04, 0x00, 0x01, 0x80, 0x00}), AnswerKind::Bad},
      {"wrong byte count", crc({0x01, 0x03, 0x02, 0x00, 0x01, 0x80, 0x00}), AnswerKind::Bad},
      {"one byte too many", [&] { Bytes b = good; b.push_back(0); return b; }(), AnswerKind::Bad},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckAnswer(req, c.answer.data(), c.answer.size(), 9), c.kind) << c.what;

  // A write is answered by the echo of its start and count.
  SendReg[0] = 7;
  const Bytes w = GetModbusFrame(4, 0x64, 1);
  const Bytes echo = crc({0x01, 0x10, 0x00, 0x64, 0x00, 0x01});
  // A write is judged Good only when the echo repeats the request's start and count exactly.
  EXPECT_EQ(CheckAnswer(w, echo.data(), echo.size(), 8), AnswerKind::Good);
  const Bytes wrongEcho = crc({0x01, 0x10, 0x00, 0x65, 0x00, 0x01});
  EXPECT_EQ(CheckAnswer(w, wrongEcho.data(), wrongEcho.size(), 8), AnswerKind::Bad);
}

}  // namespace
