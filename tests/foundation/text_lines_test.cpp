#include "foundation/text_lines.h"

#include "foundation/text_codec.h"
#include "line_end_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

QStringList Texts(const TKX_TextLines &lines)
{
    QStringList texts;
    for (const QStringView line : lines)
        texts << line.toString();
    return texts;
}

// The first line where the two differ; -1 when they are the same lines.
qsizetype FirstDifference(const TKX_TextLines &lines, const QStringList &expected)
{
    const qsizetype common = std::min(qsizetype(lines.size()), expected.size());
    for (qsizetype i = 0; i < common; ++i)
        if (lines[size_t(i)] != expected[i])
            return i;
    return qsizetype(lines.size()) == expected.size() ? -1 : common;
}

} // namespace

TEST(TextLines, SplitLikeSplitTextLinesAtEveryKindOfLineEnd)
{
    for (const QByteArray &bytes : LineEndCases()) {
        const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
        const QString text = DecodeWindows1252(bytes);
        EXPECT_EQ(Texts(TKX_TextLines::FromText(text)), expected) << bytes.toStdString();
    }
    EXPECT_EQ(TKX_TextLines::FromText(QString()).size(), 0u);
}

TEST(TextLines, LargeTextsSplitInPiecesGiveTheSameLinesInTheSameOrder)
{
    // Tens of megabytes are split by several threads: the pieces' borders must not
    // lose, double or merge a line whatever line end lies next to them.
    std::mt19937 random(17);
    const QByteArray ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"};
    QByteArray bytes(13 * 1024 * 1024, Qt::Uninitialized);
    char *const begin = bytes.data();
    char *at = begin;
    while (at + 48 < begin + bytes.size()) {
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            *at++ = char(i % 11 == 5 ? 0x80 + random() % 32 : 'a' + i % 26);
        const QByteArray &end = ends[random() % 5];
        at = std::copy(end.begin(), end.end(), at);
    }
    bytes.truncate(at - begin);
    bytes += "last";
    const QString text = DecodeWindows1252(bytes);
    const QStringList expected = SplitTextLines(text);
    ASSERT_GT(expected.size(), 500000);
    EXPECT_EQ(FirstDifference(TKX_TextLines::FromText(text), expected), -1);
}

TEST(TextLines, ViewsOfGivenLinesKeepThemWhole)
{
    // Lines given as a list stay as they are, line breaks inside them included.
    const QStringList list{QStringLiteral("[System]"), QString(), QStringLiteral("a\r\nb")};
    const TKX_TextLines lines = TKX_TextLines::FromLines(list);
    EXPECT_EQ(Texts(lines), list);
    EXPECT_EQ(lines[2].data(), list[2].constData());
    EXPECT_TRUE(TKX_TextLines::FromLines({}).empty());
}
