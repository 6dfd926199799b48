/*
 * Checks the CP932 conversions between QString and bytes, and the byte helpers built on them. Each
 * table case is converted both ways, so ToCp932 and FromCp932 must undo each other there. Cutting
 * and counting treat a two-byte character as one unit.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"

using namespace platform;

TEST(Codepage, RoundTripsJapaneseAndHalfWidthKatakana) {
  struct Case {
    const char16_t* text;
    std::string bytes;
  } cases[] = {
      {u"ABC", "ABC"},
      {u"\uFF9F", "\xDF"},                      // half-width semi-voiced mark
      {u"\uFF72\uFF7C\uFF9E", "\xB2\xBC\xDE"},  // ｲｼﾞ
      {u"全体表示", "\x91\x53\x91\xCC\x95\x5C\x8E\xA6"},
      {u"\u2460", "\x87\x40"},  // NEC special: circled 1
      {u"\uFF5E", "\x81\x60"},  // full-width tilde (CP932, not Shift_JIS)
  };
  for (const auto& c : cases) {
    QString u = QString::fromUtf16(c.text);
    EXPECT_EQ(ToCp932(u), c.bytes) << u.toStdString();
    EXPECT_EQ(FromCp932(c.bytes), u) << u.toStdString();
  }
}

TEST(Codepage, BadBytesBecomeReplacementWithoutLosingTheRest) {
  EXPECT_EQ(FromCp932(std::string("A\x81", 2)), QString("A") + QChar(0xFFFD));
  EXPECT_EQ(FromCp932("\x81" " AB"), QString(QChar(0xFFFD)) + " AB");  // bad trail byte kept
  EXPECT_EQ(ToCp932(QString::fromUtf16(u"a\u4E02b")), "a?b");  // not in CP932
}

TEST(Codepage, CutNeverSplitsADoubleByteCharacter) {
  std::string s = "A\x91\x53\x91\xCC";  // A全体
  EXPECT_EQ(CutBytes(s, 1), "A");
  // s is 5 bytes: a one-byte character, then two two-byte ones. A limit of 2 or 4 would end inside
  // a pair, so the cut falls back to 1 or 3 bytes.
  EXPECT_EQ(CutBytes(s, 2), "A");
  EXPECT_EQ(CutBytes(s, 3), "A\x91\x53");
  EXPECT_EQ(CutBytes(s, 4), "A\x91\x53");
  EXPECT_EQ(CutBytes(s, 10), s);
  EXPECT_EQ(CutBytes("\xB2\xBC", 1), "\xB2");  // half-width katakana is one byte
  EXPECT_EQ(CharCount(s), 3u);
  // Character 2 starts after 1 + 2 bytes. An index past the end gives the full size.
  EXPECT_EQ(ByteOffsetOfChar(s, 2), 3u);
  EXPECT_EQ(ByteOffsetOfChar(s, 5), s.size());
}

TEST(Codepage, TrimBlanksTakesBlanksOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"  TAG 1  ", "TAG 1"}, {"    ", ""}, {"", ""}, {"\tA \t", "\tA \t"}, {"\x81\x40" "A", "\x81\x40" "A"}};
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(TrimBlanks(std::string_view(in)), out) << in;
    EXPECT_EQ(TrimBlanks(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
  }
}
