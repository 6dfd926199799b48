#pragma once
// The print job: the print geometry of the current slot, the sequence of
// pages that the job prints and the preview shows, and TrendPrint, which
// draws them on a printer page.
#include <cstdint>
#include <vector>

#include "platform/printerpage.h"
#include "print/page.h"

namespace print {

// Loads the recording-period and colour name tables.
void PrintInit();

// TwoPage, PrnChartTop, PrnPlotTop, ScaleCount and ScaleAreaW for the
// current slot's display group and the trend direction.
void PrintGeometry();

// The chart's extent along the time axis on the logical page at k = 1, for
// an orientation (1 portrait, else landscape) and the trend direction.
std::int32_t PlotLength(std::int16_t orient);

// The surface factor of a paper size code.
double PaperRatioOf(std::int16_t paperCode);

// The channel offset of a window's second sheet: half the channels of the
// group of all channels, rounded up.
std::int16_t SecondSheetFirstCh();

// The step of a continuous range for a window of the given span, raised to a
// whole multiple of the sampling period; a step of 0 shows the first window
// on every page.
std::int32_t ContinuousStep(std::int32_t span);

// One page: its time window and the channel offset of its sheet.
struct PageSpec {
  std::int32_t start = 0, end = 0;
  std::int16_t firstCh = 0;
  std::int32_t window = 0;  // index of the time window, from 0
};
// The pages of the current print range, from the saved window
// (SavedWinStart, SavedWinEnd): one window for "Screen" (or an empty
// range), up to PrnPage + 2 windows for "All", two sheets a window with
// TwoPage.
std::vector<PageSpec> PageSequence();

// A printer page as a Page (k = PaperRatio).
Page PageOfPrinter(platform::PrinterPage& printer);

// Prints the current slot with the current settings. The caller has filled
// the point buffer for a one-window job and set the geometry; the job sets
// PaperRatio and the logical page. False when the printer or a page part
// failed: the document is then abandoned and the slot's window and
// PrnFirstCh are as before.
bool TrendPrint(platform::PrinterPage& printer);

// Writes the ten keys of section PRINT.
void PrintSettingsWrite();

}  // namespace print
