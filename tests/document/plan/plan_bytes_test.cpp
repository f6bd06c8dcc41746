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
