#pragma once
// The state of printing shared by the print job, its page parts and the
// print preview: the print geometry of the slot being printed, the saved
// printer, the print range and the name tables loaded before printing.
#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "core/state.h"

namespace print {

// ---- Print geometry (PrintGeometry) ------------------------------------------
inline bool TwoPage = false;             // more than 30 channels: two sheets a window
inline std::int16_t PrnFirstCh = 0;      // channel offset of the sheet being drawn
inline std::int16_t ScaleCount = 1;      // value scales drawn
inline std::int32_t ScaleAreaW = 0;      // room of scales 2 and 3
inline std::int32_t PrnChartTop = 4200;  // top of the chart region at k = 1
inline std::int32_t PrnPlotTop = 4700;   // top of the curves (horizontal layout)
inline double PaperRatio = 1.0;          // surface factor of the last printer page
inline std::int32_t SavedWinStart = 0;   // the slot's window when printing or the preview began
inline std::int32_t SavedWinEnd = 0;

// ---- The printer last used ---------------------------------------------------
inline QString SavedDevName;
inline std::int16_t SavedPaperSize = 9;
inline std::int16_t SavedOrient = 1;
inline std::int16_t SavedPaperBin = 0;

// "Screen" or "All"; empty until the print settings dialog's first OK, which
// prints one window as "Screen" does.
inline std::string PrintRangeStr;

// Recording-period names by sampling code 0..20 (entry 21 empty) and colour
// names by colour number 1..14; loaded by PrintInit.
inline std::array<QString, 22> TimeLblArr{};
inline std::array<QString, 15> ColorNameArr{};

// ---- Preview state -----------------------------------------------------------
inline double PrvZoom = 0.5;     // surface factor of the preview page
inline std::string PrvNav;       // "Next", "Prev", "other" or empty
inline std::int32_t PrvPageNo = 0;

// Puts every global above back to its start-up value.
void ResetPrintState();
inline const bool kPrintResetRegistered = (core::RegisterReset(&ResetPrintState), true);

}  // namespace print
