#include "document/plan/plan_bytes.h"

#include <QString>

#include <gtest/gtest.h>

TEST(PlanBytesTest, GrowsPastItsFirstCapacityAndKeepsEveryPieceInOrder)
{
    TKX_PlanBytes bytes(1); // the smallest buffer: every kind of piece has to grow it
    QByteArray expected;
    for (int i = 0; i < 200; ++i) {
        bytes.Append("Key");
        bytes.Append('=');
        bytes.AppendNumber(i - 100);
        bytes.AppendText(QString::fromUtf8("Öl €"));
        bytes.EndLine();
        expected += "Key=" + QByteArray::number(i - 100) + QByteArray("\xD6l \x80\r\n");
    }
    bytes.AppendText(QString(300, QLatin1Char('x')));
    expected += QByteArray(300, 'x');
    EXPECT_EQ(bytes.Take(), expected);
    EXPECT_TRUE(bytes.Take().isEmpty());
}

TEST(PlanBytesTest, OneLineTextTurnsEveryLineBreakIntoOneSpace)
{
    TKX_PlanBytes bytes(16);
    bytes.AppendOneLine(u"a\r\nb\rc\nd\r\n\r\ne\r");
    EXPECT_EQ(bytes.Take(), QByteArray("a b c d  e "));
}

TEST(PlanBytesTest, ALargeBufferIsReusedOnlyOnceItsBytesAreLetGo)
{
    // Large enough for the buffer to be kept for the next write.
    constexpr qsizetype kSize = 3000000;
    const auto write = [](char fill) {
        TKX_PlanBytes bytes(kSize);
        const QByteArray piece(1000, fill);
        for (qsizetype written = 0; written < kSize; written += piece.size())
            bytes.Append(piece.constData(), piece.size());
        return bytes.Take();
    };
    const QByteArray first = write('a');
    const char *firstData = first.constData();
    // While the first bytes are held, the next write must not touch them.
    QByteArray second = write('b');
    EXPECT_NE(second.constData(), firstData);
    EXPECT_EQ(first, QByteArray(kSize, 'a'));
    EXPECT_EQ(second, QByteArray(kSize, 'b'));
    // Let go, the memory of the last write serves the next one.
    const char *secondData = second.constData();
    second = QByteArray();
    const QByteArray third = write('c');
    EXPECT_EQ(third.constData(), secondData);
    EXPECT_EQ(third, QByteArray(kSize, 'c'));
    EXPECT_EQ(first, QByteArray(kSize, 'a'));
}
