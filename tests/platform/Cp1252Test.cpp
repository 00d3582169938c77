#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteReadsBackUnchanged)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = DecodeCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1252(text), all);
    for (QChar c : text)
        EXPECT_TRUE(IsCp1252(c)) << int(c.unicode());
}

TEST(Cp1252, MapsTheCodePageCharacters)
{
    struct Pair {
        unsigned char byte;
        char16_t character;
    };
    for (const Pair p : {Pair{0x80, u'\u20ac'}, Pair{0x8a, u'\u0160'}, Pair{0x93, u'\u201c'},
                         Pair{0x9f, u'\u0178'}, Pair{0x81, u'\u0081'}, Pair{0x9d, u'\u009d'},
                         Pair{0xa0, u'\u00a0'}, Pair{0xe9, u'\u00e9'}, Pair{0x41, u'A'}}) {
        EXPECT_EQ(DecodeCp1252(QByteArray(1, char(p.byte))), QString(QChar(p.character))) << int(p.byte);
        EXPECT_EQ(EncodeCp1252(QString(QChar(p.character))), QByteArray(1, char(p.byte))) << int(p.byte);
    }
}

TEST(Cp1252, TheRowOf0x80To0x9FIsTheCodePagesOwn)
{
    // Written out character by character, so a wrong entry of the table
    // shows; the five bytes the code page leaves undefined are the control
    // characters of the same number.
    const QString row = QString::fromUtf16(
        u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008dŽ\u008f"
        u"\u0090‘’“”•–—˜™š›œ\u009džŸ");
    QByteArray bytes;
    for (int b = 0x80; b <= 0x9f; ++b)
        bytes += char(b);
    ASSERT_EQ(row.size(), 32);
    EXPECT_EQ(DecodeCp1252(bytes), row);
    EXPECT_EQ(EncodeCp1252(row), bytes);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    // U+0080 is the byte 0x80 in Latin-1 but not here: that byte is the euro.
    const QString text = QStringLiteral("a\u0101\u0080") + QString::fromUcs4(U"\U0001F600") + "b";
    EXPECT_EQ(EncodeCp1252(text), QByteArray("a???b"));
    EXPECT_FALSE(IsCp1252(QChar(u'\u0101')));
    EXPECT_FALSE(IsCp1252(QChar(u'\u0080')));
    EXPECT_TRUE(IsCp1252(QChar(u'\u20ac')));
}

} // namespace
