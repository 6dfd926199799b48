#pragma once
// The page of a trend printout, drawn on a platform::Surface: the printer's
// sheet (k = PaperRatio) or the preview's page picture (k = PrvZoom). Every
// page part is written once against a Page and reads the current slot
// (CurFileNo), the print settings and the print geometry when it draws.
#include <QImage>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/surface.h"

namespace print {

struct Page {
  platform::Surface& s;
  double k = 1.0;     // surface factor
  double W = 0;       // page width: the logical width, or the picture's width
  double H = 0;       // page height of the horizontal layout: the sheet height
                      // the printer reports, or the picture's height
  double SH = 0;      // scale height of the vertical layout: the logical
                      // height, or the picture's height
  bool preview = false;
  bool allRange = false;  // preview of a continuous range
};

// A page part that cannot draw what it was given (a recording period or a
// group outside their ranges); the print job abandons its document.
struct PageFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Layout number id of the UI text table (a length at k = 1 or a font size).
std::int32_t L(int id);

// Composes one sheet in the fixed order: header, value or flag table, scales,
// time axis, value grid, frame, curves, marks, cursors.
void ComposeSheet(Page& p);

// ---- The page parts ------------------------------------------------------------
void HeaderPrint(Page& p);
void CursorValuePrint(Page& p);
void FlagTablePrint(Page& p);
void ScalePrint(Page& p, std::int16_t i);
void ScalePrint_Ver(Page& p, std::int16_t i);
// One label of the time axis in black: horizontal, under the chart with its
// left edge at `at`; vertical, right of the chart's left edge just above the
// grid line at `at`.
void TimeDataPrint(Page& p, bool horizontal, std::int32_t at, std::int32_t time);
// The time axis and the curves take the procedure of their labels and pens
// from their caller: the preview passes its own.
using TimeDataProc = void (*)(Page& p, bool horizontal, std::int32_t at, std::int32_t time);
void LengthLinePrint(Page& p, TimeDataProc timeData = TimeDataPrint);
void LengthLinePrint_Ver(Page& p, TimeDataProc timeData = TimeDataPrint);
void WidthLinePrint(Page& p);
void WidthLinePrint_Ver(Page& p);
void WakuPrint(Page& p);
void WakuPrint_Ver(Page& p);
// The curve of one pen: the pen's channel position, the chart's extent along
// the value axis, the value box's edge where that axis starts, the colour.
void WavePrint2(Page& p, bool horizontal, std::int32_t pos, double extent, double origin, const std::string& colour);
using WaveProc = void (*)(Page& p, bool horizontal, std::int32_t pos, double extent, double origin,
                          const std::string& colour);
void BeforePrint(Page& p, WaveProc wave = WavePrint2);
void BeforePrint_Ver(Page& p, WaveProc wave = WavePrint2);
void MarkPrint(Page& p);
void MarkPrint_Ver(Page& p);
void CursorLinePrint(Page& p);
void CursorLinePrint_Ver(Page& p);

// One text at (x, y) in a colour and whole font size; a label that would
// start at or above the top of the vertical layout's chart goes 250 x k
// lower. Gives the surface its colour and its font size (as a whole number)
// back.
void subPagePrint(Page& p, std::int32_t x, std::int32_t y, const QString& text, const std::string& colour,
                  std::int32_t size);

// Values collected for the flag table: cells (row 1..10, flag 1..6), empty
// where nothing was read, and the number of flags collected.
struct FlagData {
  QString cell[11][7];
  std::int16_t count = 0;
};
void GetFlagData(FlagData& out);

// Numbers as a page writes them: a blank before a value that is not
// negative, one after it, no zero before the decimal separator.
QString PageNumberText(double v);

// The mark pictures: the printed lamps (17 x 16 pixels on white) and the
// screen's icons for the preview.
QImage AlarmPrintMark();
QImage MessagePrintMark();

}  // namespace print
