#pragma once
// Start-up settings and the shared tables filled once at start.
#include <QString>
#include <array>
#include <cstdint>

#include "core/state.h"

namespace core {

inline std::array<QString, 7> WinCaptions{};
inline std::array<QString, 3> TotalItemNames{};

// Time-division steps of the time grids in seconds; the first 21 are the
// sampling periods of the record files. Constant, so it holds its values even
// before subMainInit.
inline constexpr std::array<std::int32_t, 33> kDivSteps{
    1,      2,      3,       5,       10,      20,      30,      60,      120,     180,      300,
    600,    1200,   1800,    3600,    7200,    10800,   14400,   21600,   43200,   86400,    172800,
    259200, 432000, 864000,  1728000, 2592000, 5184000, 7776000, 10368000, 15552000, 31536000, 63072000};
inline std::array<std::int32_t, 33> DivTable = kDivSteps;

// Print settings (line width indexes, print range, repeat time, pages, value
// table mode) as read at start-up; these are their values when a key is
// missing or not a number.
inline std::int16_t PrnDataLine = 1, PrnWakuLine = 1, PrnMasuLine = 1, PrnScaleLine = 1;
inline std::int16_t PrnPall = 0, PrnDay = 0, PrnHour = 0, PrnMin = 0, PrnPage = 0, PrnCursorMode = 0;

inline std::uint8_t DateFormat = 1;  // 1..5
inline QChar DecimalSep = u'.';
inline QChar ListSep = u',';

// Fills the three tables and loads the print settings.
void subMainInit();
// Loads DateFormat from DATETYPE/HYOUJINUM: 0 done, -1 when the value is not a
// number 0..255 (DateFormat unchanged; the caller sets 1). A number outside
// 1..5 is taken as format 1; the file keeps what it holds.
std::int16_t subDateTypeRead();
// Writes DateFormat to DATETYPE/HYOUJINUM: 0 done, -1 failed.
std::int16_t subDateTypeWrite();
// Loads the trend direction into TrendHorizontal, writes it back ("Ver" or
// "Hori") and sets the menu marks through TrendDirectionMenuHook.
void subTrendDirectionInit();

// The menu check marks are the main window's; it installs these.
inline void (*DateTypeMenuCheckHook)(int format) = nullptr;
inline void (*TrendDirectionMenuHook)(bool horizontal) = nullptr;
// Calls DateTypeMenuCheckHook with DateFormat when it is 1..5.
void subDateTypeMenuCheck();

// Puts every global above back to its start-up value (part of ResetState).
void ResetStartupState();
inline const bool kStartupResetRegistered = (RegisterReset(&ResetStartupState), true);

}  // namespace core
