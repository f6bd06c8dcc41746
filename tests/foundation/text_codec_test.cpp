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
