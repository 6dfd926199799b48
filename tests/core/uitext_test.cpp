/*
 * Checks the table of UI texts keyed by integer id. The table must hold exactly the ids of
 * kIdRanges, and sample texts must match to the UTF-8 byte. Texts that are decimal numbers must
 * give the same value through UiNumber, and each placeholder must sit in its texts and be fully
 * replaced by ReplacePlaceholder. subUnitTableInit must fill UnitTable from ids 25000 to 25155.
 * The UiText tests need no fixture, while the unit table test uses StateTest because UnitTable is
 * shared state it writes.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/uitext.h"
#include "support/testenv.h"

using namespace core;

namespace {

// The ids the program looks up.
constexpr int kIdRanges[][2] = {
    {10500, 10521}, {10524, 10524}, {10526, 10531}, {10533, 10548}, {10551, 10565},
    {10599, 10604}, {10610, 10611}, {10620, 10622}, {10630, 10645}, {10650, 10651},
    {10660, 10661}, {10671, 10678}, {10680, 10680}, {10690, 10694}, {10700, 10704},
    {10710, 10710}, {10720, 10726}, {10800, 10806}, {10820, 10820}, {10850, 10856},
    {10858, 10860}, {10863, 10864}, {10870, 10870}, {10900, 10912}, {10950, 10953},
    {11000, 11026}, {11100, 11107}, {11110, 11113}, {11120, 11124}, {11130, 11133},
    {11140, 11141}, {11160, 11161}, {11163, 11164}, {11170, 11173}, {11175, 11177},
    {11180, 11186}, {11190, 11196}, {11200, 11213}, {15000, 15011}, {15014, 15018},
    {15050, 15053}, {15055, 15057}, {15060, 15080}, {15083, 15095}, {15102, 15118},
    {15120, 15140}, {15144, 15144}, {15146, 15160}, {15200, 15201}, {18000, 18000},
    {18100, 18102}, {18104, 18104}, {18200, 18200}, {18210, 18211}, {18300, 18301},
    {18303, 18304}, {18500, 18503}, {18600, 18608}, {18700, 18700}, {18800, 18806},
    {18900, 18905}, {19000, 19002}, {19006, 19014}, {19016, 19039}, {19200, 19206},
    {19214, 19216}, {19300, 19314}, {19400, 19400}, {19500, 19503}, {19600, 19608},
    {19610, 19611}, {19615, 19616}, {19619, 19622}, {19700, 19715}, {19720, 19734},
    {19750, 19752}, {19800, 19811}, {19813, 19813}, {20115, 20115}, {20117, 20117},
    {25000, 25155}, {30000, 30002}, {30100, 30100}, {30102, 30114}, {40000, 40016},
    {41001, 41031}, {41050, 41061}, {41200, 41207}, {41300, 41302}, {41304, 41318},
    {41323, 41328},
    // The refusals of the time-axis zoom dialog.
    {19100, 19101},
    // The recorder link's refusals of a map, of recorder values and of times.
    {18910, 18917},
};

// Expands each inclusive pair into its ids; a set keeps each id once, so the size checked below
// counts distinct ids and ranges that overlap would show as a smaller count.
std::set<int> ExpectedIds() {
  std::set<int> ids;
  for (const auto& r : kIdRanges)
    for (int id = r[0]; id <= r[1]; ++id) ids.insert(id);
  return ids;
}

// Builds a QString from UTF-8 bytes, for expected texts with non-ASCII characters.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(UiText, HoldsExactlyTheIdsLookedUp) {
  const std::set<int> expected = ExpectedIds();
  // A count fixed in the test, so an edit of kIdRanges that adds or drops ids is noticed here
  // before the per-id checks run.
  ASSERT_EQ(expected.size(), 805u);
  // Scans every id from 0 to 99999, so an id the table holds beyond the ranges fails as surely as
  // a listed id it lacks.
  for (int id = 0; id < 100000; ++id)
    EXPECT_EQ(HasUiText(id), expected.count(id) == 1) << id;
  // Every id but the empty one has a text.
  for (int id : expected)
    if (id != 11106) {
      EXPECT_FALSE(UiText(id).isEmpty()) << id;
    }
  // 11106 is held by the table but its text is empty; ids the table lacks, such as 10499 just
  // below the first range and -1, also give an empty text, so only HasUiText tells the two apart.
  EXPECT_TRUE(UiText(11106).isEmpty());
  EXPECT_TRUE(UiText(10499).isEmpty());
  EXPECT_TRUE(UiText(-1).isEmpty());
}

TEST(UiText, KnownTextsByteForByte) {
  const struct {
    int id;
    const char* utf8;
  } cases[] = {
      {11175, "既に表示されています"},
      {19309, "ｲｼﾞｮｳ"},
      {10604, "全体表示"},
      {10853, " ﾌｧｲﾙ取得"},     // leading blank
      {18000, "バージョン "},    // trailing blank
      {18104, " 日  "},
      {15083, "  NO.@num@:"},
      {30113, "  B"},
      {10500, "ファイル(&F)"},   // access key
      {10546, "縦に並べて表示（&H)"},
      {10551, "ｱﾗｰﾑ/ﾒｯｾｰｼﾞ/ﾌﾗｸﾞ\u3000一覧表"},
      {41022, "管理グループの情報を変更してください｡"},  // half-width full stop
      {10538, "2010/11/22"},
      {10542, "Nov-22-10"},
      {11122, "表示チャネルがチャネル設定で設定されていません。"},
      {11106, ""},
  };
  // Compares encoded bytes, so leading and trailing blanks, the ideographic space U+3000,
  // half-width forms and the kind of full stop all count.
  for (const auto& c : cases)
    EXPECT_EQ(UiText(c.id).toUtf8(), QByteArray(c.utf8)) << c.id;
  // Two different ids share one text.
  EXPECT_EQ(UiText(11122), UiText(11192));
}

TEST(UiText, NumericTextsAreTheLayoutNumbers) {
  const int numbers[][2] = {
      {15102, 15000}, {15103, 11520}, {15104, 100},   {15105, 100},   {15106, 200},
      {15107, 200},   {15108, 400},   {15109, 1700},  {15110, 1900},  {15111, 3950},
      {15112, 4650},  {15113, 5650},  {15114, 6700},  {15115, 6950},  {15116, 8550},
      {15117, 9850},  {15118, 10850}, {15120, 9450},  {15121, 8150},  {15122, 6400},
      {15123, 8100},  {15124, 9500},  {15125, 200},   {15126, 400},   {15127, 100},
      {15128, 200},   {15129, 4200},  {15130, 4700},  {15131, 200},   {15132, 1500},
      {15133, 2000},  {15134, 1700},  {15135, 500},   {15136, 1300},  {15137, 1400},
      {15138, 1500},  {15139, 500},   {15140, 500},   {15144, 600},   {15146, 650},
      {15147, 900},   {15150, 700},   {15151, 700},   {15152, 700},   {15153, 600},
      {15154, 500},   {15155, 1200},  {15156, 1000},  {15157, 800},   {15158, 1200},
      {15159, 1900},  {15160, 2200},  {15200, 8},     {15201, 13},    {19001, 18},
      {19301, 10},    {19501, 7},     {19002, 11000}, {19006, 2200},  {19007, 1200},
      {19008, 5500},  {19029, 1000},  {19031, 1500},  {19033, 3000},  {19313, 2200},
      {19314, 1300},  {19702, 1},     {19703, 2},     {19704, 3},     {19705, 5},
      {19706, 10},    {19707, 20},    {19708, 30},    {19709, 60},    {40003, 20},
  };
  for (const auto& n : numbers) {
    // Each numeric text is plain decimal digits, so QString::number of the value must match it
    // exactly, with no padding or sign.
    EXPECT_EQ(UiText(n[0]), QString::number(n[1])) << n[0];
    EXPECT_EQ(UiNumber(n[0]), n[1]) << n[0];
  }
  // A text that is not a number reads as 0, and so does an empty one.
  EXPECT_EQ(UiNumber(10604), 0);  // not a number
  EXPECT_EQ(UiNumber(11106), 0);
}

TEST(UiText, SlotNumberSitsWhereTheCaptionSaysItStarts) {
  const struct {
    int text, position;
    const char* placeholder;
  } captions[] = {
      {19500, 19501, "@FileNumber@"},
      {19000, 19001, "@strNumber@"},
      {19300, 19301, "@strNumber@"},
  };
  for (const auto& c : captions) {
    // The caption with "03" in place of its placeholder must hold "03" at the 1-based position
    // that the position id gives; mid takes a 0-based start, hence the -1.
    const QString caption = ReplacePlaceholder(UiText(c.text), c.placeholder, "03");
    EXPECT_EQ(caption.mid(UiNumber(c.position) - 1, 2), "03") << c.text;
  }
  const QString trend = ReplacePlaceholder(UiText(19500), "@FileNumber@", "03");
  // For text 19500 the position id 19501 holds 7, so the number is characters 7 and 8, a 0-based
  // start of 6.
  EXPECT_EQ(trend.mid(6, 2), "03");  // characters 7 and 8
}

TEST(UiText, PlaceholdersAreInTheirTextsAndAllReplaced) {
  const struct {
    const char* placeholder;
    int id;
  } uses[] = {
      {"@FileNumber@", 19500}, {"@strNumber@", 19000}, {"@strNumber@", 19300},
      {"@Number@", 18608},     {"@FileName@", 19503},  {"@FileName@", 19807},
      {"@SaveFileName@", 11185}, {"@AdditionfName@", 18805}, {"@NUM@", 10860},
      {"@NUM@", 40000},        {"@num@", 15083},       {"@FORMIN@", 20115},
      {"@FORMAX@", 20115},     {"@LEN@", 20117},       {"@DITEM@", 30106},
      {"@DITEM@", 30107},      {"@DITEM@", 30108},     {"@FITEM@", 30109},
      {"@MaxPress@", 19101},
  };
  for (const auto& u : uses) {
    const QString text = UiText(u.id);
    // Each listed placeholder must appear in its text, and after one call none is left, so every
    // occurrence is replaced, not just the first.
    EXPECT_TRUE(text.contains(QString(u.placeholder))) << u.id << " " << u.placeholder;
    EXPECT_FALSE(ReplacePlaceholder(text, u.placeholder, "X").contains(u.placeholder)) << u.id;
  }

  // 20115 holds two placeholders, replaced by two calls in turn.
  QString range = ReplacePlaceholder(UiText(20115), "@FORMIN@", "1");
  range = ReplacePlaceholder(range, "@FORMAX@", "60");
  EXPECT_EQ(range, U("1から60の値を入力してください"));

  EXPECT_EQ(ReplacePlaceholder("@LEN@ and @LEN@", "@LEN@", "8"), "8 and 8");
  // Case matters: "@num@" and "@NUM@" are different placeholders.
  EXPECT_EQ(ReplacePlaceholder("@num@/@NUM@", "@NUM@", "2"), "@num@/2");
  // Text 15083 holds the lower-case "@num@", so replacing "@NUM@" leaves it as it was.
  EXPECT_EQ(ReplacePlaceholder(UiText(15083), "@NUM@", "2"), UiText(15083));
}

class UnitTableTest : public zvtest::StateTest {};

TEST_F(UnitTableTest, FillsTheFixedUnitsAndKeepsTheRecorderOnes) {
  // Entries 0 to 155 start empty; 156 to 167 are filled first with markers so the test can see
  // that subUnitTableInit leaves them.
  for (int n = 0; n <= 155; ++n) EXPECT_TRUE(UnitTable[n].isEmpty()) << n;
  for (int n = 156; n <= 167; ++n) UnitTable[n] = QString("U%1    ").arg(n);

  subUnitTableInit();

  // Half-width characters such as U+FF9F and U+FF65 come from the text table as they are, and each
  // entry is padded with blanks to 7 characters.
  EXPECT_EQ(UnitTable[0], QString::fromUtf16(u"\uFF9FC     "));
  EXPECT_EQ(UnitTable[1], QString::fromUtf16(u"\uFF9FF     "));
  EXPECT_EQ(UnitTable[4], QString(7, u' '));
  EXPECT_EQ(UnitTable[92], QString::fromUtf16(u"N\uFF65m    "));
  EXPECT_EQ(UnitTable[150], QString::fromUtf16(u"Pa\uFF65s   "));
  EXPECT_EQ(UnitTable[151], QString::fromUtf16(u"mPa\uFF65s  "));
  EXPECT_EQ(UnitTable[134], "m ohm  ");
  EXPECT_EQ(UnitTable[148], "um     ");
  // Entries whose text is all blanks.
  const std::set<int> none = {4,  5,  11, 17, 23, 29, 34,  35,  40,  41,  45,  46,  47, 64,
                              65, 69, 70, 71, 95, 113, 142, 143, 149, 152, 153, 154, 155};
  for (int n = 0; n <= 155; ++n) {
    // Entry n is UiText(25000 + n), so unit 155 is id 25155, the end of that range in kIdRanges.
    EXPECT_EQ(UnitTable[n], UiText(25000 + n)) << n;
    EXPECT_EQ(UnitTable[n].size(), 7) << n;
    EXPECT_EQ(UnitTable[n].trimmed().isEmpty(), none.count(n) == 1) << n;
  }
  for (int n = 156; n <= 167; ++n) EXPECT_EQ(UnitTable[n], QString("U%1    ").arg(n));

  // A second call writes the same texts again and still leaves 156 to 167 alone.
  subUnitTableInit();  // a second fill writes the same texts
  EXPECT_EQ(UnitTable[0], QString::fromUtf16(u"\uFF9FC     "));
  EXPECT_EQ(UnitTable[167], "U167    ");
}
