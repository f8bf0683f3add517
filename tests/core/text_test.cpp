/*
 * Checks how text is encoded, measured, cut, quoted and digested, mostly with inputs right at a
 * limit. Emoji recur because they take two UTF-16 units and have no GBK code, so counting units or
 * bytes gives a wrong result.
 */
#include "core/encoding.h"
#include "core/text.h"
#include "support/testing.h"

namespace velmo {
namespace {

TEST(Gbk, EncodesExactlyTheStandardTable)
{
    QString every_character;
    for (int code = 0; code < 0x10000; ++code)
        every_character += QChar(code);
    // Python's codec is the reference: "ignore" drops characters without a GBK code, and to_gbk
    // has to drop the same ones.
    const QString expected = run_python(
        "print(''.join(map(chr, range(0x10000))).encode('gbk', 'ignore').hex(), end='')");
    // A plain truth check keeps a failure from printing two huge strings.
    EXPECT_TRUE(to_gbk(every_character).toHex() == expected);
    EXPECT_EQ(from_gbk("\x80"), std::nullopt);
}

TEST(Text, WidthIsInGbkBytesUnlessACharacterIsMissing)
{
    EXPECT_EQ(my_len(u"abc"), 3);
    EXPECT_EQ(my_len(u"发a"), 3);
    // With a character that GBK lacks, every character counts two, the letter too: 2 × 2 = 4.
    EXPECT_EQ(my_len(u"a😀"), 4);
    EXPECT_EQ(my_len(u"a€"), 4);
}

TEST(Text, CutsWholeCharacters)
{
    // Two characters take 4 bytes and a third would make 6, so the cut stays below the 5 allowed.
    EXPECT_EQ(reduce_str("一二三四五六", 5), "一二");
    EXPECT_EQ(reduce_str("abcdefghij😀", 10), "abcdefghij");
    EXPECT_EQ(reduce_str("😀abcdefghij", 10), "😀abcd");
    EXPECT_EQ(first_characters("😀😀a", 2), "😀😀");
    EXPECT_EQ(character_count(u"😀😀a"), 3);
    EXPECT_EQ(abridged(QString("😀").repeated(500)), QString("😀").repeated(500));
    EXPECT_EQ(abridged(QString("😀").repeated(501)), QString("😀").repeated(500) + "…");
}

TEST(Text, QuotesAValueFromOutsideToEightyCharacters)
{
    const QString emoji = "😀";
    const std::pair<QString, QString> cases[] = {
        {QString(80, 'x'), QString(80, 'x')},
        {QString(32'767, 'x'), QString(80, 'x') + "…"},
        {'x' + emoji.repeated(80), 'x' + emoji.repeated(79) + "…"},
        {QString(79, 'x') + emoji, QString(79, 'x') + emoji},
        {"a\nb\u200bc\u2028", "a<U+000A>b<U+200B>c<U+2028>"},
        {QString(79, 'x') + "\t\t", QString(79, 'x') + "<U+0009>…"},
    };
    for (const auto& [value, quote] : cases)
        EXPECT_EQ(quoted(value), quote) << value.size();
    EXPECT_EQ(quoted(QStringList{QString(81, u'长'), "", "短"}),
              (QStringList{QString(80, u'长') + "…", "", "短"}));
}

// The cut keeps at most 500 characters and moves back to the start of an escape it would split.
// Escapes are read from the left: after 497 letters, "\\" fills places 498 and 499, and the "\xbc"
// starting at 500 goes.
TEST(Text, ACutEndsOnNoEscapesInside)
{
    const auto a = [](int count) { return QString(count, 'a'); };
    const std::pair<QString, QString> cases[] = {
        {a(498) + "\\xbc" + a(9), a(498) + "…"},
        {a(499) + "\\xbc" + a(9), a(499) + "…"},
        {a(496) + "\\xbc" + a(9), a(496) + "\\xbc…"},
        {a(499) + "\\\\" + a(9), a(499) + "…"},
        {a(497) + "\\\\\\xbc" + a(9), a(497) + "\\\\…"}, // a backslash, then a byte
        {a(496) + "\\\\\\\\\\xbc", a(496) + "\\\\\\\\…"},
        {a(495) + "<U+DC80>" + a(9), a(495) + "…"},
        {a(499) + "<U+1F600>", a(499) + "…"},
        {a(499) + "\\q" + a(9), a(499) + "\\…"}, // no escape
        {a(499) + "<U+" + a(9), a(499) + "<…"},
    };
    for (const auto& [text, cut] : cases)
        EXPECT_EQ(abridged(text), cut) << text;
}

TEST(Text, StripsBeforeItRemovesSpecialCharacters)
{
    EXPECT_EQ(replace_special_word("\x1c 甲\u3000乙\u00a0丙 丁\t"), "甲乙丙 丁");
    // The control character shields the blank from stripping; removing it first would give "a".
    EXPECT_EQ(replace_special_word("a \x01"), "a ");
}

TEST(Text, DigestsUtf8)
{
    EXPECT_EQ(cal_md5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

} // namespace
} // namespace velmo
