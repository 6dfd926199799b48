#pragma once
// The page of the instant-value table: at most 1202 consecutive records of
// the current slot's measurement file, read straight from the file (not from
// the work files) whenever the page moves, and the procedures that lay the
// page out in the grid of the slot's instant-value window (InstantForm).
// Everything works on the current slot, CurFileNo.
#include <QString>
#include <cstdint>
#include <vector>

#include "core/state.h"

namespace tables {

constexpr std::int32_t kInstantPageRows = 1202;  // records on one page
constexpr int kInstantFixedRows = 5;             // header rows above the first record

// One record of the page: its time and, per channel position p in the
// file's channel order (analog channels, then digital inputs), the texts
// 2p - 1 and 2p (minimum and maximum of a pair; a single value in both).
struct InstantRowRec {
  QString TimeText;
  std::vector<QString> ValueTexts;  // 0 .. 2 x TotalChannels + 1
};

// The page last read per slot (rows 1..R at 0..R-1); replaced as a whole by
// every successful read, kept while the slot's window is closed.
inline core::SlotArray<std::vector<InstantRowRec>> InstantTable{};

// R: 1202, or the record count of a shorter file.
std::int32_t InstantPageRowCount();

// Reads the page whose first record has the row number `page` (record
// page - InstRowBase). The file must still be the one that was loaded: it
// is opened, its length and its first and last record times checked, and
// every read must return all its bytes. False when any of that fails; the
// stored page is then left as it was.
bool subReadInstantPage(std::int32_t page);
bool subReadInstantPageBin(std::int32_t page);
bool subReadInstantPageText(std::int32_t page);

// Value columns of the current display group: one per single-value
// channel, two per min/max pair.
std::int16_t GetGroupChannelCount();

// The grid of the slot's window: a new table runs all five in this order; a
// new page only the header and the fill, with the grid's redraw off.
void subSetInstantRows();
void subSetInstantAlign();
void subSetInstantColWidth();
void subSetInstantHeader();
void subFillInstantGrid();

// A page read for the cursor of the trend: reads the page at `page` and
// rebuilds the header and values with the grid's redraw off. A failed read
// shows the read-failure message and keeps the page on show; False then.
bool InstantPageReload(std::int32_t page);

}  // namespace tables
