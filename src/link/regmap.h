#pragma once
// The register map "InitSet.txt": the recorder's registers grouped by name,
// loaded once at start-up. The link knows no register addresses of its own;
// every register it reads or writes is found here by group and entry name.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace reclink {

struct RegItemRec {
  std::string Name;  // 4 characters
  std::int16_t Offset = 0;
  std::string Text;  // 64 characters
  std::int16_t Size = 0;
};

struct RegWordRec {
  std::string Name;  // 4 characters
  std::int16_t Offset = 0;
  std::int16_t Param1 = 0, Param2 = 0, Param3 = 0;
};

struct RegGroupRec {
  std::string Name;  // 3 characters
  std::int32_t Base = 0;
  std::int16_t BlockRegs = 0;
  std::int16_t Blocks = 0;
  std::int16_t BlockBytes = 0;
  std::int16_t WordCount = 0;
  std::int16_t ItemCount = 0;
  std::vector<RegWordRec> Words;
  std::vector<RegItemRec> Items;
};

inline std::vector<RegGroupRec> RegGroupTable;  // 0..RegGroupMax
inline std::int16_t RegGroupMax = 0;
inline std::int16_t CurRegBlockRegs = 0;
inline std::int16_t CurRegBlocks = 0;
inline std::int16_t CurRegBlockBytes = 0;
// True once a load has read the whole file; a session checks the entries it
// needs against the table before it addresses the recorder.
inline bool RegMapComplete = false;

// Loads "InitSet.txt" from the program folder; true when the whole file was read.
bool FuncInitSetRead();
// Parses the text of a map (the load without the file): the same rules and result.
bool FuncInitSetParse(const std::string& text);

// The group's base with entry "    ", else the entry's offset; 0 when missing.
std::int32_t GetRegAddress(const std::string& group, const std::string& entry);
// A register's two bytes as characters, the low byte first; 0 becomes a blank.
std::string GetRegChars(std::int32_t value);

// Whether the group (and, unless entry is "    ", the entry) is in the
// loaded table. Unlike GetRegAddress this tells a missing entry from one at
// offset 0, and changes no current-group value.
bool RegEntryExists(const std::string& group, const std::string& entry);

// One needed entry: group and entry name ("    " for the group alone).
struct RegNeed {
  const char* group;
  const char* entry;
};
// The needed entries that the loaded map lacks, as "group/entry" texts
// (empty when all are there, or the map's whole failure when it did not load).
std::vector<std::string> MissingRegEntries(const std::vector<RegNeed>& needs);
// Shows the refusal of a session whose entries are missing; false then.
bool FuncRegMapCheck(const std::vector<RegNeed>& needs);

// The map file shipped with the program, written into the program folder
// when the folder has none.
std::string DefaultRegisterMap();
void InstallRegisterMapIfMissing();

}  // namespace reclink
