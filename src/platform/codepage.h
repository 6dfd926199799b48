#pragma once
// The Japanese code page (CP932, "Windows-31J") that every file of the
// program is written in. Texts from files stay bytes (std::string) where
// widths are counted in bytes; they become Unicode only to be shown.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

// CP932 bytes to Unicode. Bytes that are not valid CP932 become U+FFFD.
QString FromCp932(std::string_view bytes);

// Unicode to CP932 bytes. Characters CP932 cannot hold become "?".
std::string ToCp932(const QString& text);

// True when byte b starts a double-byte character.
bool IsLeadByte(unsigned char b);

// The first `width` bytes of `bytes`, one byte fewer when the cut would split a
// double-byte character.
std::string CutBytes(std::string_view bytes, std::size_t width);

// Number of characters (a double-byte character counts once).
std::size_t CharCount(std::string_view bytes);

// Byte offset of character `chars` (0-based) in `bytes`; bytes.size() when
// past the end.
std::size_t ByteOffsetOfChar(std::string_view bytes, std::size_t chars);

// Leading and trailing blanks removed: blanks only, as the files pad their
// fields (tabs and other white space are kept).
QString TrimBlanks(const QString& text);
std::string TrimBlanks(std::string_view bytes);

}  // namespace platform
