#pragma once
// The recorder's file-transfer mailbox: a block of holding registers ("Q  ")
// that takes a command, an index and a file name, and a window of input
// registers ("W  ") in which the recorder answers.
#include <cstdint>
#include <string>
#include <vector>

#include "link/regmap.h"

namespace reclink {

// Who runs a mailbox step: the reactions to the recorder's answers differ.
enum class MailboxCaller {
  ListStart,  // command 1, first page
  ListNext,   // command 1, "Next"
  Open,       // command 2
  Chunk,      // commands 3, 4, 5
};

enum class MailboxResult {
  Done,         // status 0: the answer is in the window
  Stopped,      // stopped (message shown where the caller's reactions say so)
  EndOfList,    // status 254 answering "Next": the directory is complete
};

// How the index goes into INDX and INDX + 1.
enum class IndexWrite { Both, LowOnly, LowAndZero };

// The mailbox parameters: "Q  " base - 40001, offsets of INDX, FILE and
// CNTL, block length.
struct MailboxRegs {
  std::int32_t qStart = 0, indx = 0, file = 0, cntl = 0, len = 0;
};
MailboxRegs GetMailboxRegs();
// The "W  " base - 30001: where every read of the window starts.
std::int32_t GetWindowBase();
const std::vector<RegNeed>& MailboxRegNeeds();

// The overall time a step waits for a recorder that keeps answering "busy".
inline int MailboxTimeoutMs = 30000;

std::int32_t GetSigned16(std::int64_t value);

// One mailbox step: write the command with its index (and, for command 2, the
// file name already in SendReg), then poll the status until the recorder is
// done. Every stop clears ComFileContinue.
MailboxResult FuncMailboxStep(MailboxCaller who, std::int16_t command, std::int64_t index, IndexWrite how);

// Reads up to ten times 50 window registers from start (the window base) on
// into dest from pos on, two bytes a register, the low byte first, until pos
// reaches full. False on a failed read (message 18900 shown) or after Cancel.
bool FuncWindowChunkRead(std::int32_t start, std::vector<std::uint8_t>& dest, std::int64_t& pos, std::int64_t full);

}  // namespace reclink
