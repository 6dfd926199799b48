/*
 * Runs through the reset list the header registers it on; every value matches the header's
 * initialiser, and both name tables end up empty.
 */
#include "print/state.h"


namespace print {

void ResetPrintState() {
  TwoPage = false;
  PrnFirstCh = 0;
  ScaleCount = 1;
  ScaleAreaW = 0;
  PrnChartTop = 4200;
  PrnPlotTop = 4700;
  PaperRatio = 1.0;
  SavedWinStart = SavedWinEnd = 0;
  SavedDevName.clear();
  SavedPaperSize = 9;
  SavedOrient = 1;
  SavedPaperBin = 0;
  PrintRangeStr.clear();
  TimeLblArr = {};
  ColorNameArr = {};
  PrvZoom = 0.5;
  PrvNav.clear();
  PrvPageNo = 0;
}

}  // namespace print
