/*
 * Converts between CP932 bytes and Qt strings through two iconv descriptors, one per direction,
 * each with its own mutex, and offers byte helpers that keep double-byte characters whole. Both
 * conversions hand iconv one character at a time and reset its state before each call, so one bad
 * or unmappable character costs one replacement and leaves its neighbours intact. Bytes and code
 * units below 0x80 skip iconv. The cutting and counting helpers go by IsLeadByte alone and do not
 * check trail bytes.
 */
#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// iconv descriptors are not thread-safe; conversions are short, so one
// lock per direction is enough.
struct Converter {
  iconv_t cd;
  std::mutex mu;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
};

// Function-local statics create each descriptor on first use, and C++ makes that first
// initialisation thread-safe.
Converter& Decoder() {
  static Converter c("UTF-16LE", "CP932");
  return c;
}
Converter& Encoder() {
  static Converter c("CP932", "UTF-16LE");
  return c;
}

}  // namespace

bool IsLeadByte(unsigned char b) {
  // Any other byte at or above 0x80 is taken as a single-byte character.
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

QString FromCp932(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  Converter& c = Decoder();
  std::lock_guard lock(c.mu);
  std::size_t i = 0;
  // Convert character by character group so that a bad byte costs one U+FFFD
  // and the rest still converts.
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.append(QChar(b));
      ++i;
      continue;
    }
    std::size_t len = IsLeadByte(b) ? 2 : 1;
    // A lead byte in the last position has no trail: one U+FFFD ends the output.
    if (i + len > bytes.size()) {
      out.append(QChar(0xFFFD));
      break;
    }
    char in[2] = {bytes[i], len == 2 ? bytes[i + 1] : '\0'};
    char16_t buf[4];
    char* inp = in;
    std::size_t inleft = len;
    char* outp = reinterpret_cast<char*>(buf);
    std::size_t outleft = sizeof buf;
    // Null arguments reset the descriptor's shift state, so a failed earlier call cannot carry
    // over.
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t r = iconv(c.cd, &inp, &inleft, &outp, &outleft);
    if (r == static_cast<std::size_t>(-1) || inleft != 0) {
      out.append(QChar(0xFFFD));
      // An invalid trail byte is not swallowed: it may start the next character.
      i += (len == 2 && static_cast<unsigned char>(bytes[i + 1]) < 0x40) ? 1 : len;
      continue;
    }
    // outleft counts unused bytes, so the bytes written divided by 2 are the UTF-16 units
    // produced.
    std::size_t units = (sizeof buf - outleft) / 2;
    out.append(QString::fromUtf16(buf, static_cast<qsizetype>(units)));
    i += len;
  }
  return out;
}

std::string ToCp932(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()) * 2);
  Converter& c = Encoder();
  std::lock_guard lock(c.mu);
  const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
  qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    char16_t u = p[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      ++i;
      continue;
    }
    // A high surrogate with a following unit is passed as a pair; at the end of the text it is
    // passed alone.
    qsizetype units = (QChar::isHighSurrogate(u) && i + 1 < n) ? 2 : 1;
    char16_t in[2] = {p[i], units == 2 ? p[i + 1] : u'\0'};
    char* inp = reinterpret_cast<char*>(in);
    std::size_t inleft = static_cast<std::size_t>(units) * 2;
    // Room well beyond the two bytes a CP932 character takes.
    char buf[8];
    char* outp = buf;
    std::size_t outleft = sizeof buf;
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t r = iconv(c.cd, &inp, &inleft, &outp, &outleft);
    if (r == static_cast<std::size_t>(-1) || inleft != 0) {
      out.push_back('?');
    } else {
      out.append(buf, sizeof buf - outleft);
    }
    i += units;
  }
  return out;
}

std::string CutBytes(std::string_view bytes, std::size_t width) {
  if (bytes.size() <= width) return std::string(bytes);
  // Bytes "A" plus two double-byte characters (5 bytes), width 4: i goes 0, 1, 3, then the next
  // character would end at 5, so 3 bytes are kept.
  std::size_t i = 0;
  while (i < width) {
    std::size_t len = IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    if (i + len > width) break;
    i += len;
  }
  return std::string(bytes.substr(0, i));
}

std::size_t CharCount(std::string_view bytes) {
  std::size_t n = 0;
  // A lead byte in the last position has no trail and counts as one character.
  for (std::size_t i = 0; i < bytes.size(); ++n)
    i += (IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
  return n;
}

// Steps exactly as CharCount does, so passing CharCount's result gives bytes.size().
std::size_t ByteOffsetOfChar(std::string_view bytes, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < chars && i < bytes.size(); ++n)
    i += (IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
  return i < bytes.size() ? i : bytes.size();
}

QString TrimBlanks(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  return text.mid(b, e - b);
}

std::string TrimBlanks(std::string_view bytes) {
  const auto b = bytes.find_first_not_of(' ');
  // Empty or all-blank input has no non-blank and gives an empty string; past this check
  // find_last_not_of always finds one.
  if (b == std::string_view::npos) return {};
  return std::string(bytes.substr(b, bytes.find_last_not_of(' ') - b + 1));
}

}  // namespace platform
