// Number patterns and text helpers.
#include "services/utils/veltrax.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One row of the pattern table: the pattern handed to MyFormatFloat, the input value, and the
// exact text it must return.
struct FormatCase {
    const char *format;
    double value;
    const char *expected;
};

// Found by gtest through argument-dependent lookup in this namespace, so a failing instance names
// its pattern and value instead of raw bytes; the expected text is left out because EXPECT_EQ
// already prints both sides.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << '"' << c.format << "\" " << c.value; }

// Empty fixture whose only job is to let TEST_P receive FormatCase parameters.
class MyFormatFloatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MyFormatFloatTest, FormatsLikeThePattern)
{
    const FormatCase &c = GetParam();
    // Both pattern and expectation go through fromUtf8, so a row with non-ASCII text compares as
    // Unicode; the match is exact, character for character.
    EXPECT_EQ(TmyStr::MyFormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
}

// Each row becomes its own test instance. For sections, "0.00;(0.00);zero" with -5 takes the
// second section and prints 5.00 inside its brackets, while 0.001 rounds to 0.00 at two places and
// so falls to the zero section.
const FormatCase kFormatCases[] = {
    // Percent texts: "%" is copied and does not scale.
    {"#00.00%", 5.5, "05.50%"},
    {"#00.00%", 85.456, "85.46%"},
    {"#00.00%", 100, "100.00%"},
    {"#00.00%", 0, "00.00%"},
    {"##0.00%", 5.5, "5.50%"},
    {"##0.00%", 0, "0.00%"},
    {"0.00%", 0.5, "0.50%"},
    {"0.00%", 100, "100.00%"},
    {"#0.00%", 85.456, "85.46%"},
    {"# ##0.00%", 5.5, "5.50%"},
    {"# ##0.00%", 1234.5, "1 234.50%"},
    // Integers: decimal rounding is half away from zero.
    {"0", 2.4, "2"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0", 0, "0"},
    {"0", 1e15, "1000000000000000"},
    {"00", -5, "-05"},
    // Literal blanks between digit places; leading blanks dropped.
    {"# ### ##0", 12500, "12 500"},
    {"# ### ##0", 1234567, "1 234 567"},
    {"# ### ##0", 12, "12"},
    {"# ### ##0", 0, "0"},
    {"# ### ##0", -12500, "-12 500"},
    {"### ##0", 5, "5"},
    {"## ### ##0.##", 1234.5, "1 234.5"},
    {"## ### ##0.##", 1000, "1 000"},
    {"## ### ##0.##", 0.25, "0.25"},
    // Optional fraction digits.
    {"0.##", 2.5, "2.5"},
    {"0.##", 2, "2"},
    {"0.##", 2.005, "2.01"},
    {"0.##sec.", 2.5, "2.5sec."},
    {"0.##sec.", 2, "2sec."},
    {"0.00s.", 12.3, "12.30s."},
    {"0.#0", 2.5, "2.50"},
    {"0.#0", 2, "2.00"},
    {"0.0#", 2.5, "2.5"},
    {"0.0#", 2, "2.0"},
    {"0.0#", 2.555, "2.56"},
    {"0.0", 0.05, "0.1"},
    // Thousands grouping switched on by ",".
    {"#,##0.00", 1234.5, "1 234.50"},
    {"#,##0.00", 0, "0.00"},
    {"#,##0.00", -1234.5, "-1 234.50"},
    {"#,##0.00", 1234567.891, "1 234 567.89"},
    {"#,###,##0", 1234567, "1 234 567"},
    {"#,###,##0", 999, "999"},
    {"#,###,##0", 1000, "1 000"},
    {"#,##0", 999999.5, "1 000 000"},
    // Rounding from 15 significant digits.
    {"0.00", 2.675, "2.68"},
    {"0.00", double(45.675f), "45.67"},
    {"0.00", -0.001, "0.00"},
    // Sections positive;negative;zero and quoted text.
    {"0.00;(0.00);zero", -5, "(5.00)"},
    {"0.00;(0.00);zero", 0, "zero"},
    {"0.00;(0.00);zero", 5, "5.00"},
    {"0.00;(0.00);zero", 0.001, "zero"},
    {"0.00;;zero", -5, "-5.00"},
    {"#.##", 0.5, ".5"},
    {"#.##", 0, ""},
    {"0", 0.5, "1"},
    {"#,##0.00;(#,##0.00)", -1234, "(1 234.00)"},
    {"#,##0.00;;Zero", 0, "Zero"},
    {"\"Razem: \"0", 7, "Razem: 7"},
    {"'x;y' 0", 7, "x;y 7"},
};

// ValuesIn takes the array's size at compile time, so a row added to kFormatCases needs no other
// change.
INSTANTIATE_TEST_SUITE_P(Patterns, MyFormatFloatTest, ::testing::ValuesIn(kFormatCases));

// Both StrBefore and StrAfter split at the first separator. When the separator is absent,
// StrBefore returns the whole text and StrAfter returns empty. StrRestOf counts from 1: position 3
// of "abcdef" starts at 'c', and 0 keeps everything.
TEST(UtilsText, BeforeAfterAndWords)
{
    EXPECT_EQ(TmyStr::StrBefore("=", "klucz=wartosc=x"), "klucz");
    EXPECT_EQ(TmyStr::StrBefore("#", "bez znaku"), "bez znaku");
    EXPECT_EQ(TmyStr::StrAfter("=", "klucz=wartosc=x"), "wartosc=x");
    EXPECT_EQ(TmyStr::StrAfter("#", "bez znaku"), "");
    EXPECT_EQ(TmyStr::StrAfter("", "abc"), "");
    EXPECT_EQ(TmyStr::StrLeft("abcdef", 3), "abc");
    EXPECT_EQ(TmyStr::StrRestOf("abcdef", 3), "cdef");
    EXPECT_EQ(TmyStr::StrRestOf("abcdef", 0), "abcdef");

    // Blanks separate words as well as the given character, and empty pieces are not counted: "
    // ala ma;kota  " gives 3 and ";;;" gives 0.
    EXPECT_EQ(TmyStr::WordInString("  ala ma;kota  ", ';'), 3);
    EXPECT_EQ(TmyStr::WordInString("", ';'), 0);
    EXPECT_EQ(TmyStr::WordInString(";;;", ';'), 0);
    EXPECT_EQ(TmyStr::FirstWord("   ala ma kota"), "ala");
    EXPECT_EQ(TmyStr::FirstWord("jeden"), "jeden");
    // Adjacent separators each count, so "a;b;;c" has 3.
    EXPECT_EQ(TmyStr::CountCharInStr(';', "a;b;;c"), 3);
    EXPECT_TRUE(TmyStr::IsCharInString('b', "abc"));
}

TEST(UtilsText, WywalOstatniZnakKeepsTheGivenCharacter)
{
    // Trailing blanks are trimmed first. If the last character is then the given one it stays,
    // otherwise one character is dropped: "1,2,3" loses the '3' and "a;" loses the ';'. An
    // all-blank text ends empty.
    EXPECT_EQ(TmyStr::WywalOstatniZnak("1,2,3,   ", ','), "1,2,3,");
    EXPECT_EQ(TmyStr::WywalOstatniZnak("1,2,3", ','), "1,2,");
    EXPECT_EQ(TmyStr::WywalOstatniZnak("a;  ", ','), "a");
    EXPECT_EQ(TmyStr::WywalOstatniZnak("   ", ','), "");
}

TEST(UtilsText, SpacesReplaceAndLineBreaks)
{
    // Inner blanks go too, not only the outer ones.
    EXPECT_EQ(TmyStr::BezSpacji(" 1 234 567 "), "1234567");
    EXPECT_EQ(TmyStr::BezSpacjiZLewej("  a b "), "a b ");
    EXPECT_EQ(TmyStr::BezSpacjiZPrawej("  a b "), "  a b");
    // Matching ignores case, so both "FROM" and "from" are replaced; an empty search text leaves
    // the input unchanged.
    EXPECT_EQ(TmyStr::MyStringReplace("Select * FROM t, from", "from", "z"), "Select * z t, z");
    EXPECT_EQ(TmyStr::MyStringReplace("abc", "", "x"), "abc");
    // Each '\r' and each '\n' becomes one space, so "\r\n" yields two.
    EXPECT_EQ(TmyStr::DeleteLineBreaks("a\r\nb\nc"), "a  b c");
    EXPECT_EQ(TmyStr::DeleteSubStringInString("<br>", "a<br>b<br>"), "ab");
    EXPECT_EQ(TmyStr::WywalOgonki(QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ")),
              "Zazolc gesla jazn ACELNOSZZ");
}

TEST(UtilsText, CharacterClasses)
{
    // Only digits pass: a sign or a letter fails, and so does the empty text.
    EXPECT_TRUE(TmyStr::StrIsAlpha("0123456789"));
    EXPECT_FALSE(TmyStr::StrIsAlpha("12a"));
    EXPECT_FALSE(TmyStr::StrIsAlpha("-1"));
    EXPECT_FALSE(TmyStr::StrIsAlpha(""));
    // Comma and dot are both taken as decimal marks; an exponent is not.
    EXPECT_TRUE(TmyStr::StrIsRealAlpha("12,5.0"));
    EXPECT_FALSE(TmyStr::StrIsRealAlpha("1e5"));
    EXPECT_TRUE(TmyStr::StrIsHex("09afAF"));
    EXPECT_FALSE(TmyStr::StrIsHex("0g"));
    EXPECT_FALSE(TmyStr::CharIsHex('G'));
}

TEST(UtilsText, SortRemovesRepeatedLines)
{
    // Duplicates are removed only when identical, so "Beta" and "beta" both stay. The order
    // ignores case, which puts "alfa" before "Beta".
    const QStringList l{"gamma", "alfa", "Beta", "alfa", "gamma", "beta"};
    EXPECT_EQ(TmyStr::SL_Sort_RemoveDuplicate(l), (QStringList{"alfa", "Beta", "beta", "gamma"}));
}

}  // namespace
