/*
 * Prints one value-scale label on a Surface at an anchor. Num formats the value with the user's
 * decimal separator. A logarithmic label is "10" followed by PrintExponent, which prints the
 * exponent in a smaller font at an offset above the line and then restores the font size.
 * subLogScaleDraw places labels by measured text widths; subLogScalePrint places them by the
 * caller's character width and page factor.
 */
#include "core/logscale_draw.h"

#include <QString>

#include "core/startup.h"
#include "core/state.h"
#include "platform/surface.h"
#include "platform/vbnum.h"

namespace core {
namespace {

QString Num(double v) {
  QString t = QString::fromStdString(platform::DoubleText(v));
  if (DecimalSep != QLatin1Char('.')) t.replace(QLatin1Char('.'), DecimalSep);
  return t;
}

const QString kTen = QStringLiteral("10");

// The exponent in the smaller font, then the font size back.
void PrintExponent(platform::Surface& s, double x, double y, const QString& text) {
  // The size is rounded to a whole number before halving, and the rounded size is what is
  // restored; a size of 9 gives an exponent at 6.5.
  double fs = static_cast<double>(platform::RoundToInt(s.FontSize()));
  s.CurrentX = x;
  s.CurrentY = y;
  s.SetFontSize(fs / 2 + 2);
  s.Print(text);
  s.SetFontSize(fs);
}

}  // namespace

// The original placed labels by fixed character widths (76 and 100 twips);
// here the texts are measured in the surface's font, keeping the anchors.
void subLogScaleDraw(platform::Surface& s, double x, double y, double value, std::int16_t multiplier,
                     std::int16_t logarithmic, std::int16_t horizontal) {
  s.CurrentY = y;
  if (horizontal != 0) {
    if (logarithmic == 0) {
      QString t = Num(value);
      // Right-aligned: the text ends at x.
      s.CurrentX = x - s.TextWidth(t);
      s.Print(t);
    } else {
      s.CurrentX = x - s.TextWidth(kTen);
      s.Print(kTen);
      // The exponent starts 20 units to the right of x and 80 units higher.
      PrintExponent(s, x + 20, y - 80, Num(value * multiplier));
    }
  } else {
    if (logarithmic == 0) {
      QString t = Num(value);
      double d = x - s.TextWidth(t) / 2;
      // A centred label near the left edge is moved to start at 0 instead of being cut off.
      s.CurrentX = d < 0 ? 0 : d;
      s.Print(t);
    } else {
      double half = s.TextWidth(kTen) / 2;
      double d = x - half;
      s.CurrentX = d < 0 ? 0 : d;
      s.Print(kTen);
      PrintExponent(s, x + half, y - 50, Num(value * multiplier));
    }
  }
}

void subLogScalePrint(platform::Surface& s, double x, double y, double value, std::int16_t length, double width,
                      double factor, std::int16_t multiplier, std::int16_t logarithmic) {
  s.CurrentY = y;
  if (TrendHorizontal) {
    if (logarithmic == 0) {
      // The label starts length × width before x, whatever the text's real width.
      s.CurrentX = x - length * width;
      s.Print(Num(value));
    } else {
      s.CurrentX = x - 4 * width;
      s.Print(kTen);
      PrintExponent(s, x - 2 * width, y - 80 * factor, Num(value * multiplier));
    }
  } else {
    if (logarithmic == 0) {
      double d = x - length * width;
      s.CurrentX = d < 0 ? 0 : d;
      s.Print(Num(value));
    } else {
      double d = x - 2 * width;
      s.CurrentX = d < 0 ? 0 : d;
      s.Print(kTen);
      // The exponent offsets are in page units scaled by factor, so they keep their place at any
      // page scale.
      PrintExponent(s, x + 140 * factor, y - 50 * factor, Num(value * multiplier));
    }
  }
}

}  // namespace core
