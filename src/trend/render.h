#pragma once
// The trend renderer: draws the current slot's trend (CurFileNo) on the
// controls of its trend window (DisplayRec::TrendForm), horizontally or, with
// the _Ver twins, vertically as TrendHorizontal says.
#include <QString>
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace trend {

// ---- Pipeline --------------------------------------------------------------
// Full redraw: clears the surfaces, reads the visible window again, sets the
// scroll bar up and draws every layer.
void TrendRedrawAll();
// Draws every layer over what the surfaces hold. scaleRedraw 1 draws the value
// scales: scaleIndex 0..2 that panel, 3 every panel of the group.
void TrendDraw(std::int16_t scaleRedraw, std::int16_t scaleIndex);
// The curves of the current group, in pen order.
void BeforeDraw();

// ---- Value scale panels ----------------------------------------------------
void ScaleDraw(std::int16_t panel);
void ScaleDraw_Ver(std::int16_t panel);
std::int32_t GetSubStep(std::int32_t span);
std::int32_t GetScaleStep(std::int32_t span);
inline std::string ChLabelStr;
void subChLabelSet(std::int16_t channel);

// ---- Time grid and labels --------------------------------------------------
void LengthLineDraw();
void LengthLineDraw_Ver();
void TimeDataDraw(std::int32_t x, const std::string& colour, std::int32_t time);
void TimeDataDraw_Ver(std::int32_t y, const std::string& colour, std::int32_t time);

// ---- Value grid --------------------------------------------------------------
void WidthLineDraw();
void WidthLineDraw_Ver();

// ---- Scale numbers and pen colours -------------------------------------------
void ScaleNoDraw();
// Sets PenColorStr(CurFileNo) to the colour of number 1..14; other numbers
// leave it as it is.
void subColorSet(std::int16_t colourNo);
// The decimal text of the colour of pen number 1..14; empty for any other.
std::string GetPenColor(std::int16_t colourNo);

// ---- Curves -----------------------------------------------------------------
void WaveDraw2(std::int16_t position, double span, double base, const std::string& colour);
void WaveDraw2_Ver(std::int16_t position, double span, double base, const std::string& colour);

// ---- Marks ------------------------------------------------------------------
void MarkDraw();
void MarkDraw_Ver();
void NineMarkDraw();
void NineMarkDraw_Ver();
void AlarmLabelDraw(std::int32_t x, std::int32_t y, std::int32_t index);
void MessageLabelDraw(std::int32_t x, std::int32_t y, std::int32_t index);
void NineLabelDraw(std::int32_t x, std::int32_t y, std::int32_t index);
// Prints text with its top left corner at (x, y) on the picture in the colour
// and font size given, then puts the picture's colour and size back.
void subPictPrint(platform::Surface& picture, std::int32_t x, std::int32_t y, const QString& text,
                  const std::string& colour, std::int32_t size);
// The label text of alarm index of the current slot.
QString AlarmLabelText(std::int32_t index);

// ---- Cursors ------------------------------------------------------------------
void CursorLineDraw();
void CursorLineDraw_Ver();
void CursorDataDraw(std::int32_t x, const std::string& colour, std::int16_t cursor);
void CursorDataDraw_Ver(std::int32_t y, const std::string& colour, std::int16_t cursor);

// ---- Group and channel lookups -----------------------------------------------
inline std::int16_t ChPosResult = 0;
void subChPosGet(std::int16_t channel);
std::int16_t GetGroupTabIndex(std::int16_t group);
std::int16_t GetGroupSlot(std::int16_t n);
// Length of a unit text without its padding: the first seven characters with
// the trailing blanks removed; 7 when they hold no blank at all.
std::int16_t GetUnitLen(const std::string& unitBytes);
std::int16_t GetUnitLen(const QString& unit);

}  // namespace trend
