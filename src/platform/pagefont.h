#pragma once
// The font that text reaches a printer page or a PDF file in. A PDF keeps,
// beside each drawn glyph, the character it stands for, and Qt takes that
// character from the font's character map: the lowest code point mapped to
// the glyph, and none for a glyph that shaping substituted. With the CJK
// fonts this turns 赤, 青 and 日 into their radicals (which share their
// glyphs) and drops the digits (which shaping replaces by look-alikes).
//
// The page therefore draws with a face of its own built from the surface
// font's own tables: the same outlines and metrics, no glyph substitution,
// and a character map without the code points below the ideographs that
// share an ideograph's glyph. The built faces are kept in the user's cache
// folder ($XDG_CACHE_HOME/mirukano) for the next runs, named after the font
// they come from, so a changed font gets new ones and one set remains. A run
// whose cache folder cannot take them keeps them in a folder of its own in
// the temporary folder, which it removes at its end; a later run removes the
// folder of a run that was killed.
#include <QFont>

namespace platform {

// `font` with the page face of its family; `font` itself when no page face
// can be built from it.
QFont PageFont(const QFont& font);

// A new document begins: a face that could not be built or written in an
// earlier one is tried again (a document tries once).
void RetryPageFaces();

}  // namespace platform
