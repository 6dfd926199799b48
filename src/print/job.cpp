/*
 * Works out the print geometry of the current display and the time windows and sheets to print,
 * then draws each sheet through the page parts in a fixed order. PrintGeometry sets the shared
 * values (TwoPage, chart and plot tops, scale area) that PlotLength and the sheets read, so it
 * must come first. TrendPrint prints the current window, or for "All" each window of PageSequence
 * after reading its points, and then puts back the display's window and PrnFirstCh.
 */
#include "print/job.h"

#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/vbnum.h"
#include "print/state.h"

namespace print {

void PrintInit() {
  // Entries 0 to 20 come from consecutive text ids, and entry 21 is emptied. Colour entries 1 to
  // 14 are filled, and entry 0 is left untouched.
  for (int i = 0; i <= 20; ++i) TimeLblArr[static_cast<std::size_t>(i)] = core::UiText(15060 + i);
  TimeLblArr[21].clear();
  for (int i = 1; i <= 14; ++i) ColorNameArr[static_cast<std::size_t>(i)] = core::UiText(11200 + i - 1);
}

void PrintGeometry() {
  const core::DisplayRec& d = core::CurDisplay();
  const std::int16_t group = d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1;
  const std::int32_t n = d.DispGroups[9].GrpCount;
  TwoPage = d.DispGroups[group].GrpCount > 30;
  std::int32_t a = 0;
  // Only group 9 with more than 10 channels moves the chart down. With two sheets the offset
  // counts half the channels: 40 channels give h = 20 and 2000 twips, and 70 channels give h = 35
  // and 4400 twips.
  if (group == 9 && n > 10) {
    if (!TwoPage) {
      a = L(15131) * (n - 10);
    } else {
      const std::int32_t h = n / 2;
      a = h <= 30 ? 200 * (h - 10) : 200 * (h - 13);
    }
  }
  PrnChartTop = L(15129) + a;
  PrnPlotTop = L(15130) + a;
  ScaleCount = d.DispGroups[group].ScaleCount;
  // Each scale after the first widens the scale area, so a single scale gives a width of 0.
  ScaleAreaW = core::TrendHorizontal ? (L(15138) - L(15135)) * (ScaleCount - 1) : L(15152) * (ScaleCount - 1);
}

std::int32_t PlotLength(std::int16_t orient) {
  if (core::TrendHorizontal) {
    // The paper extent along the time axis is used, reduced by the margins and the scale area.
    const std::int32_t W = orient == 1 ? 11880 : 16695;
    return W - L(15106) - (L(15140) + L(15138) + ScaleAreaW);
  }
  const std::int32_t H = orient == 1 ? 16695 : 11880;
  return H - L(15107) - (L(15152) + PrnChartTop + L(15151) + ScaleAreaW);
}

double PaperRatioOf(std::int16_t code) {
  switch (code) {
    case platform::kPaperA3: return 1.414;
    case platform::kPaperA5: return 0.704;
    case platform::kPaperB4: return 1.19;
    case platform::kPaperB5: return 0.865;
    default: return 1.0;
  }
}

std::int16_t SecondSheetFirstCh() {
  const std::int32_t n = core::CurDisplay().DispGroups[9].GrpCount;
  // The count rounds up, so 7 channels and 8 channels both start the second sheet at 4.
  return static_cast<std::int16_t>(n % 2 != 0 ? n / 2 + 1 : n / 2);
}

std::int32_t ContinuousStep(std::int32_t span) {
  std::int64_t step = core::PrnPall == 2
                          ? std::int64_t{core::PrnDay} * 86400 + std::int64_t{core::PrnHour} * 3600 + std::int64_t{core::PrnMin} * 60
                          : span;
  const std::int64_t period = core::SamplePeriod[core::CurFileNo];
  // The step is rounded up to whole sampling periods: a period of 10 turns a step of 95 into 100.
  // A period of 0 or less leaves the step unchanged.
  if (period > 0 && step % period != 0) step = (step / period + 1) * period;
  return static_cast<std::int32_t>(std::min<std::int64_t>(step, INT32_MAX));
}

std::vector<PageSpec> PageSequence() {
  std::vector<std::int64_t> starts{SavedWinStart};
  const std::int64_t span = std::int64_t{SavedWinEnd} - SavedWinStart;
  if (PrintRangeStr == "All") {
    const std::int64_t step = ContinuousStep(static_cast<std::int32_t>(span));
    const std::int64_t last = core::CurFile().LastTime;
    std::int64_t start = SavedWinStart;
    // A step of nothing repeats the first window up to the page limit.
    for (int done = 0; start + step < last && done < core::PrnPage + 1; ++done) {
      start += step;
      if (start + span > INT32_MAX) break;
      starts.push_back(start);
    }
  }
  std::vector<PageSpec> pages;
  for (std::size_t w = 0; w < starts.size(); ++w) {
    PageSpec p;
    p.start = static_cast<std::int32_t>(starts[w]);
    p.end = static_cast<std::int32_t>(starts[w] + span);
    p.window = static_cast<std::int32_t>(w);
    pages.push_back(p);
    // The second-sheet copy keeps the same times and window index.
    if (TwoPage) {
      p.firstCh = SecondSheetFirstCh();
      pages.push_back(p);
    }
  }
  return pages;
}

Page PageOfPrinter(platform::PrinterPage& printer) {
  Page p{printer.g()};
  p.k = PaperRatio;
  p.W = static_cast<float>(printer.ScaleWidth());
  p.H = static_cast<double>(platform::RoundToInt(printer.SheetHeight()));
  p.SH = static_cast<float>(printer.ScaleHeight());
  return p;
}

void ComposeSheet(Page& p) {
  const core::DisplayRec& d = core::CurDisplay();
  const bool h = core::TrendHorizontal;
  HeaderPrint(p);
  // The flag table replaces the cursor values only when cursor mode is on and the group is not 9.
  if (core::PrnCursorMode != 0 && d.GroupNo != 9) FlagTablePrint(p);
  else CursorValuePrint(p);
  // At most three scales are drawn, even when ScaleCount is larger.
  for (std::int16_t i = 0; i < ScaleCount && i <= 2; ++i) h ? ScalePrint(p, i) : ScalePrint_Ver(p, i);
  h ? LengthLinePrint(p) : LengthLinePrint_Ver(p);
  h ? WidthLinePrint(p) : WidthLinePrint_Ver(p);
  h ? WakuPrint(p) : WakuPrint_Ver(p);
  h ? BeforePrint(p) : BeforePrint_Ver(p);
  h ? MarkPrint(p) : MarkPrint_Ver(p);
  h ? CursorLinePrint(p) : CursorLinePrint_Ver(p);
}

namespace {

// The one or two sheets of the current window.
bool DrawWindow(platform::PrinterPage& printer, Page& page) {
  // The second sheet's offset stays in PrnFirstCh after return, and TrendPrint puts the original
  // back.
  PrnFirstCh = 0;
  ComposeSheet(page);
  if (printer.Failed()) return false;
  if (TwoPage) {
    printer.NewPage();
    PrnFirstCh = SecondSheetFirstCh();
    ComposeSheet(page);
    if (printer.Failed()) return false;
  }
  return true;
}

}  // namespace

bool TrendPrint(platform::PrinterPage& printer) {
  PaperRatio = PaperRatioOf(printer.PaperSize());
  const double k = PaperRatio;
  // The logical page is 11680 by 16495 times the paper factor, with the sides swapped for
  // landscape.
  if (core::PaperOrient == 1) printer.SetScale(static_cast<float>(11680 * k), static_cast<float>(16495 * k));
  else printer.SetScale(static_cast<float>(16495 * k), static_cast<float>(11680 * k));
  const std::int16_t keptFirstCh = PrnFirstCh;
  core::DisplayRec& d = core::CurDisplay();
  const std::int32_t keptStart = d.ViewStart, keptEnd = d.ViewEnd;
  Page page = PageOfPrinter(printer);
  page.s.ForeColor = 0;
  page.s.DrawWidth = 1;
  page.s.SetFontBold(false);
  bool ok = true;
  try {
    if (PrintRangeStr != "All") {
      ok = DrawWindow(printer, page);
    } else {
      const std::int32_t length = PlotLength(core::PaperOrient);
      for (const PageSpec& pageAt : PageSequence()) {
        // DrawWindow already draws both sheets of a window.
        if (pageAt.firstCh != 0) continue;  // DrawWindow draws the second sheet
        d.ViewStart = pageAt.start;
        d.ViewEnd = pageAt.end;
        core::subOplRangeRead(length);
        if (!(ok = DrawWindow(printer, page))) break;
        printer.NewPage();
      }
      // After a full run, the display's window and its points return to their state before the
      // job.
      if (ok) {
        d.ViewStart = keptStart;
        d.ViewEnd = keptEnd;
        core::subOplRangeRead(length);
      }
    }
  } catch (const PageFault&) {
    ok = false;
  }
  if (ok && printer.EndDoc()) {
    PrnFirstCh = keptFirstCh;
    return true;
  }
  // On failure, the window is restored without reading its points again.
  printer.KillDoc();
  d.ViewStart = keptStart;
  d.ViewEnd = keptEnd;
  PrnFirstCh = keptFirstCh;
  return false;
}

void PrintSettingsWrite() {
  const std::pair<const char*, std::int16_t> keys[] = {
      {"DLINE", core::PrnDataLine}, {"WLINE", core::PrnWakuLine}, {"MLINE", core::PrnMasuLine},
      {"SLINE", core::PrnScaleLine}, {"PALL", core::PrnPall},      {"DAY", core::PrnDay},
      {"HOR", core::PrnHour},        {"MIN", core::PrnMin},        {"PAG", core::PrnPage},
      {"CURSOR", core::PrnCursorMode}};
  // The values are written as decimal text, and the line, step and page values are list indices.
  for (const auto& [key, value] : keys) core::FuncIniWrite(std::to_string(value), key, "PRINT", core::IniPath());
}

}  // namespace print
