#include "core/startup.h"

#include <string>

#include "core/settings.h"
#include "core/uitext.h"
#include "platform/vbnum.h"

namespace core {

void ResetStartupState() {
  WinCaptions.fill(QString());
  TotalItemNames.fill(QString());
  DivTable = kDivSteps;
  PrnDataLine = PrnWakuLine = PrnMasuLine = PrnScaleLine = 1;
  PrnPall = PrnDay = PrnHour = PrnMin = PrnPage = PrnCursorMode = 0;
  DateFormat = 1;
  DecimalSep = u'.';
  ListSep = u',';
  DateTypeMenuCheckHook = nullptr;
  TrendDirectionMenuHook = nullptr;
}

void subMainInit() {
  // The caption of each totalizer kind T, D, W, M, Y, R, E: one text per kind,
  // so that the window of every kind is told apart by its caption.
  for (int i = 0; i < 7; ++i) WinCaptions[i] = UiText(19200 + i);
  for (int i = 0; i < 3; ++i) TotalItemNames[i] = UiText(19214 + i);
  DivTable = kDivSteps;

  PrnDataLine = PrnWakuLine = PrnMasuLine = PrnScaleLine = 1;
  PrnPall = PrnDay = PrnHour = PrnMin = PrnPage = PrnCursorMode = 0;

  // A missing or non-numeric key, or a value the print settings dialog could
  // not have written, keeps the value set just above, so an incomplete or
  // hand-edited settings file never stops the start nor a print job.
  struct Key {
    const char* name;
    std::int16_t* var;
    std::int16_t max;
  };
  const Key keys[10] = {{"DLINE", &PrnDataLine, 11}, {"WLINE", &PrnWakuLine, 11}, {"MLINE", &PrnMasuLine, 11},
                        {"SLINE", &PrnScaleLine, 11}, {"PALL", &PrnPall, 2},       {"DAY", &PrnDay, 60},
                        {"HOR", &PrnHour, 24},        {"MIN", &PrnMin, 60},        {"PAG", &PrnPage, 8},
                        {"CURSOR", &PrnCursorMode, 1}};
  for (const Key& k : keys) {
    auto v = platform::TextToInt16(GetIniString(k.name, "PRINT", IniPath()));
    if (v && *v >= 0 && *v <= k.max) *k.var = *v;
  }
}

std::int16_t subDateTypeRead() {
  const std::string text = GetIniString("HYOUJINUM", "DATETYPE", IniPath());
  if (text == "ERROR") {
    DateFormat = 1;
    return 0;
  }
  auto v = platform::ParseNumber(text);
  if (!v) return -1;
  const double r = platform::RoundHalfEven(*v);
  if (r < 0 || r > 255) return -1;
  // 0 or 6..255 would leave every date blank and no format checked; show
  // format 1 instead. The file is not rewritten until the user picks one.
  DateFormat = r >= 1 && r <= 5 ? static_cast<std::uint8_t>(r) : 1;
  return 0;
}

std::int16_t subDateTypeWrite() {
  return FuncIniWrite(std::to_string(DateFormat), "HYOUJINUM", "DATETYPE", IniPath()) ? 0 : -1;
}

void subDateTypeMenuCheck() {
  if (DateFormat >= 1 && DateFormat <= 5 && DateTypeMenuCheckHook) DateTypeMenuCheckHook(DateFormat);
}

void subTrendDirectionInit() {
  const bool vertical = GetIniString("DIRECTION", "TREND", IniPath()) == "Ver";
  FuncIniWrite(vertical ? "Ver" : "Hori", "DIRECTION", "TREND", IniPath());
  TrendHorizontal = !vertical;
  if (TrendDirectionMenuHook) TrendDirectionMenuHook(TrendHorizontal);
}

}  // namespace core
