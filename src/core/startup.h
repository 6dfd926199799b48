#pragma once
// Start-up settings and the shared tables filled once at start.
#include <QString>
#include <array>
#include <cstdint>

namespace core {

inline std::array<QString, 7> WinCaptions{};
inline std::array<QString, 3> TotalItemNames{};
inline std::array<std::int32_t, 33> DivTable{};

inline std::int16_t PrnDataLine = 1, PrnWakuLine = 1, PrnMasuLine = 1, PrnScaleLine = 1;
inline std::int16_t PrnPall = 0, PrnDay = 0, PrnHour = 0, PrnMin = 0, PrnPage = 0, PrnCursorMode = 0;

inline std::uint8_t DateFormat = 1;  // 1..5
inline QChar DecimalSep = u'.';
inline QChar ListSep = u',';

void subMainInit();
std::int16_t subDateTypeRead();
std::int16_t subDateTypeWrite();
void subTrendDirectionInit();

// The menu check marks are the main window's; it installs these.
inline void (*DateTypeMenuCheckHook)(int format) = nullptr;
inline void (*TrendDirectionMenuHook)(bool horizontal) = nullptr;
void subDateTypeMenuCheck();

}  // namespace core
