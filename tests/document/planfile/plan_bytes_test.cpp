#include "document/planfile/plan_bytes.h"

#include "document/planfile/plan_file_values.h"
#include "foundation/text_codec.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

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

// With a sink the buffer keeps its size: what it gathered goes to the sink whenever a piece
// would not fit, a large buffer appended goes as it is, and the sink has every byte in order.
TEST(PlanBytesTest, BytesGoToTheSinkInPiecesOfTheBuffersSize)
{
    std::vector<QByteArray> pieces;
    TKX_PlanBytes bytes(64, [&pieces](const char *data, qsizetype size) { pieces.emplace_back(data, size); });
    QByteArray expected;
    for (int i = 0; i < 40; ++i) {
        bytes.Append("Key");
        bytes.AppendNumber(i);
        bytes.EndLine();
        expected += "Key" + QByteArray::number(i) + "\r\n";
    }
    TKX_PlanBytes part(16);
    part.AppendText(QString(100, QLatin1Char('p')));
    bytes.Append(part);
    expected += QByteArray(100, 'p');
    bytes.AppendText(QString(200, QLatin1Char('x'))); // larger than the buffer
    expected += QByteArray(200, 'x');
    bytes.Append("end");
    expected += "end";
    EXPECT_EQ(bytes.Written(), expected.size());
    bytes.Flush();
    EXPECT_EQ(bytes.Written(), expected.size());
    QByteArray received;
    for (const QByteArray &piece : pieces)
        received += piece;
    EXPECT_EQ(received, expected);
    // The lines gathered in pieces of at most the buffer; the part and the large text went whole.
    ASSERT_GE(pieces.size(), 8u);
    for (std::size_t i = 0; i + 4 < pieces.size(); ++i)
        EXPECT_LE(pieces[i].size(), 64) << i;
    EXPECT_TRUE(std::find(pieces.begin(), pieces.end(), QByteArray(100, 'p')) != pieces.end());
    EXPECT_TRUE(std::find(pieces.begin(), pieces.end(), QByteArray(200, 'x')) != pieces.end());
    EXPECT_EQ(pieces.back(), QByteArray("end"));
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

// The buffers kept for the next writes hold at most 32 MiB in all: the buffer of a larger plan
// goes once its bytes are let go, whatever the largest plan written was.
TEST(PlanBytesTest, TheBuffersKeptForTheNextWritesStayWithinTheirBound)
{
    constexpr qsizetype kMiB = 1024 * 1024;
    constexpr qsizetype kBound = 32 * kMiB;
    const auto write = [](qsizetype size) {
        TKX_PlanBytes bytes(size);
        const QByteArray piece(4096, 'x');
        for (qsizetype written = 0; written < size; written += piece.size())
            bytes.Append(piece.constData(), piece.size());
        return bytes.Take();
    };
    struct Kept {
        qsizetype afterSmall = 0;
        qsizetype afterLarge = 0;
        qsizetype afterTwoHalves = 0;
        qsizetype afterLargeAgain = 0;
    } kept;
    // On a thread of its own, which has kept nothing before.
    std::thread([&] {
        write(3 * kMiB);
        kept.afterSmall = TKX_PlanBytes::KeptBytes();
        write(40 * kMiB);
        kept.afterLarge = TKX_PlanBytes::KeptBytes();
        {
            // The second write cannot use the first's buffer while its bytes are held.
            const QByteArray held = write(20 * kMiB);
            write(20 * kMiB);
            kept.afterTwoHalves = TKX_PlanBytes::KeptBytes();
        }
        write(100 * kMiB);
        kept.afterLargeAgain = TKX_PlanBytes::KeptBytes();
    }).join();
    EXPECT_GE(kept.afterSmall, 3 * kMiB);
    EXPECT_LE(kept.afterSmall, kBound);
    // The large buffer went; the small one stays.
    EXPECT_EQ(kept.afterLarge, kept.afterSmall);
    // Two buffers of 20 MiB: the newer one is kept, the older one goes.
    EXPECT_GE(kept.afterTwoHalves, 20 * kMiB);
    EXPECT_LE(kept.afterTwoHalves, kBound);
    EXPECT_EQ(kept.afterLargeAgain, kept.afterTwoHalves);
}

TEST(PlanBytesTest, LineTextIsEscapedAsTheTextEscaperDoes)
{
    const auto written = [](QStringView text, QStringView mark) {
        TKX_PlanBytes bytes(1);
        bytes.AppendLineText(text, mark);
        return bytes.Take();
    };
    struct Case {
        const char16_t *text;
        const char16_t *mark;
        const char *bytes;
    };
    const Case cases[] = {
        {u"", u"|", ""},
        {u"Fundament", u"|", "Fundament"},
        {u"a\r\nb\rc\nd", u"|", "a|b|c|d"},
        // No escapes: a literal mark and backslashes are written as they stand.
        {u"x|y", u"|", "x|y"},
        {u"ab\\\\\r\n", u"|", "ab\\\\|"},
        {u"C:\\|\\x", u"|", "C:\\|\\x"},
        {u"Öl \u20AC \u4E2D \U0001F600", u"|", "\xD6l \x80 ? ??"},
        {u"a^\u00B0b^c\r\n", u"^\u00B0", "a^\xB0" "b^c^\xB0"},
        {u"{\\rtf1\\ansi\\deff0\\par\r\n}\r\n", u"|", "{\\rtf1\\ansi\\deff0\\par|}|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(written(c.text, c.mark), QByteArray(c.bytes));
    }
    // Every text of up to four characters from the characters that matter, alone and after a
    // run of plain characters that puts them at every place of a block of eight.
    const char16_t alphabet[] = {u'a', u'\\', u'|', u'\r', u'\n', u'^', u'\u00B0', u'\0', u'\u20AC', u'\t'};
    constexpr int kSize = int(std::size(alphabet));
    QStringList texts;
    for (int length = 0, count = 1; length <= 4; ++length, count *= kSize)
        for (int code = 0; code < count; ++code) {
            QString text;
            for (int i = 0, rest = code; i < length; ++i, rest /= kSize)
                text += QChar(alphabet[rest % kSize]);
            texts.append(QString(code % 13, u'x') + text + QStringLiteral("yyyyyyyy"));
            texts.append(text);
        }
    for (const QStringView mark : {QStringView(u"|"), QStringView(u"^\u00B0")})
        for (const QString &text : texts)
            if (written(text, mark) != EncodeWindows1252(EncodeLineText(text, mark))) {
                ADD_FAILURE() << "text " << text.toStdString() << " mark " << mark.toString().toStdString();
                return;
            }
}
