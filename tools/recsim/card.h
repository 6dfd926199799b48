#pragma once
// The recorder's memory card behind its file-transfer mailbox: a folder of
// record files listed ten to a page, opened by name, and served in chunks of
// header, records and event data. Text record files are served with binary
// records, as the recorder keeps its records.
#include <cstdint>
#include <string>
#include <vector>

namespace recsim {

// Where the mailbox lies on the wire (0-based register addresses).
struct MailboxLayout {
  int q = 0;                        // holding: the command block
  int indx = 0, file = 2, cntl = 6;  // offsets in it; the status is read back at offset 6
  int len = 8;
  int w = 0;                        // input: the answer window
};

class Card {
 public:
  std::string folder;    // empty: no card
  int busyPolls = 0;     // status reads answered "still working" before the answer
  bool stuck = false;    // never finishes a command

  // After the command block was written: the command starts.
  void OnWrite(std::vector<std::uint16_t>& holding, std::vector<std::uint16_t>& input, const MailboxLayout& m);
  // Before the command block is read: the status moves on.
  void OnStatusRead(std::vector<std::uint16_t>& holding, std::vector<std::uint16_t>& input, const MailboxLayout& m);

  // The file as served: header bytes, binary records, event bytes.
  struct Served {
    std::string header;
    std::vector<std::string> records;
    std::int64_t recordSize = 0;
    std::string events;
  };
  // False for a file that is no record file of either kind.
  static bool Serve(const std::string& measPath, Served& out);

 private:
  void Run(std::vector<std::uint16_t>& holding, std::vector<std::uint16_t>& input, const MailboxLayout& m);
  std::vector<std::string> List() const;
  int pending_ = 0;  // the command in progress
  int busyLeft_ = 0;
  Served open_;
  bool isOpen_ = false;
};

}  // namespace recsim
