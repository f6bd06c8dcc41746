#include "foundation/text_codec.h"

#include <gtest/gtest.h>

namespace
{
// Byte by byte, as the code page's table says.
QString DecodeByteByByte(const QByteArray &bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x80)
            out += QChar(0x20AC);
        else if (b == 0x84)
            out += QChar(0x201E);
        else if (b == 0x9F)
            out += QChar(0x0178);
        else
            out += QChar(b);
    }
    return out;
}
} // namespace

TEST(TextCodec, DecodesLongTextsWithCodePageCharactersAnywhere)
{
    // Long runs of plain text are decoded in blocks; the special bytes must come out right in
    // every position of a block, at its edges and in the tail behind the last whole block.
    const QByteArray plain("Baustelleneinrichtung \xE4\xF6\xFC\xDF Stra\xDF" "e 12;");
    for (const int at : {0, 1, 15, 16, 17, 31, 32, 40, 47, 48, 49}) {
        QByteArray bytes = plain + plain;
        bytes.insert(at, QByteArray("\x80\x84\x9F", 3));
        EXPECT_EQ(DecodeWindows1252(bytes), DecodeByteByByte(bytes)) << at;
    }
    EXPECT_EQ(DecodeWindows1252(plain), QString::fromLatin1(plain));
    EXPECT_EQ(DecodeWindows1252(QByteArray()), QString());
    // Undefined bytes stay the control character of the same number.
    EXPECT_EQ(DecodeWindows1252(QByteArray(40, '\x81')), QString(40, QChar(0x81)));
}

TEST(TextCodec, EveryByteDecodesToItsCodePageCharacterAtEveryPlace)
{
    // The characters of bytes 0x80..0x9F; the five the code page leaves free stay the control
    // characters of their numbers. Every other byte is the character of its number.
    const char16_t high[32] = {
        u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
        u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
        u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
        u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
    };
    // Each byte among plain text, at every place of a run of sixteen and behind the last run.
    const QByteArray plain("Stra\xDF" "e;\r\nK\xFCr=1\r\x84x\n\xE4\xF6");
    ASSERT_EQ(plain.size(), 20);
    for (int b = 0; b < 256; ++b) {
        const char16_t expected = b >= 0x80 && b <= 0x9F ? high[b - 0x80] : char16_t(b);
        for (int at = 0; at <= 40; ++at) {
            QByteArray bytes = plain + plain;
            bytes.insert(at, char(b));
            const QString text = DecodeWindows1252(bytes);
            ASSERT_EQ(text.size(), bytes.size());
            ASSERT_EQ(text[at].unicode(), expected) << std::hex << b << " at " << std::dec << at;
            ASSERT_EQ(text.left(at) + text.mid(at + 1), DecodeWindows1252(plain + plain)) << b << " at " << at;
        }
    }
    EXPECT_EQ(DecodeWindows1252(plain), QStringLiteral("Stra\u00DFe;\r\nK\u00FCr=1\r\u201Ex\n\u00E4\u00F6"));
}
