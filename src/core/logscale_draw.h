#pragma once
// One value-scale label: a plain number on a linear scale, or "10" with a
// smaller raised exponent on a logarithmic one.
#include <cstdint>

namespace platform { class Surface; }

namespace core {

// On a picture: (x, y) is the anchor; with horizontal the label stands left of
// x, else it is centred on x. The linear label shows value; the logarithmic
// one shows the exponent value x multiplier.
void subLogScaleDraw(platform::Surface& surface, double x, double y, double value, std::int16_t multiplier,
                     std::int16_t logarithmic, std::int16_t horizontal);

// On a page: length and width give the extent of a linear label (it starts
// length x width before x), width is also the character unit of the
// logarithmic label, factor the page scale. The direction is TrendHorizontal.
void subLogScalePrint(platform::Surface& surface, double x, double y, double value, std::int16_t length,
                      double width, double factor, std::int16_t multiplier, std::int16_t logarithmic);

}  // namespace core
