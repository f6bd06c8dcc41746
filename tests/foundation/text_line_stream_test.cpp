/*
 * Checks that TKX_TextLineStream, which decodes Windows-1252 text block by block, gives the same
 * lines as decoding the whole text and splitting it in one go. Readers ask Has for an index,
 * release the lines before it and then take the line; ForEachLine, LastLines, NextBracketLine and
 * LinesFrom are compared with the same expected list. Block sizes go from one byte to a megabyte,
 * so that borders fall at many places within lines and line ends. Further cases cover files,
 * streams made from lines already split, streams dropped early and reads that fail part way.
 */
#include "foundation/text_line_stream.h"

#include "common/failing_device.h"
#include "foundation/text_codec.h"
#include "line_end_cases.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace
{

// Reads the stream as the plan reader does: each line once, releasing those before it.
QStringList ReadAll(TKX_TextLineStream &stream)
{
    QStringList texts;
    for (std::size_t index = 0; stream.Has(index); ++index) {
        // Releases the lines before index only, so the line at index can still be read in the next
        // step.
        stream.Release(index);
        // Copied into a string of its own, because the view's storage may be given up once the
        // line is released.
        texts << stream[index].toString();
    }
    return texts;
}

QStringList EveryLine(const TKX_TextLineStream &stream)
{
    QStringList texts;
    stream.ForEachLine([&texts](QStringView line) { texts << line.toString(); });
    return texts;
}

// Text of random lines with every kind of line end and bytes of the upper half.
QByteArray RandomText(int size, unsigned seed)
{
    // The standard fixes this generator's sequence for a given seed, so the same size and seed
    // give the same text on every platform.
    std::mt19937 random(seed);
    // The last three entries hold two line ends each and so leave an empty line between them.
    const QByteArray ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r", "\r\r\n"};
    QByteArray bytes;
    while (bytes.size() < size) {
        // Lengths run from 0 to 39. At length 0 two ends meet, and an "\r" followed by "\n"
        // becomes a single CR LF. Within a line the positions 5, 16, 27 and 38 take a byte from
        // 0x80 to 0x9F, the others a small letter.
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            bytes += char(i % 11 == 5 ? 0x80 + random() % 32 : 'a' + i % 26);
        bytes += ends[random() % 6];
    }
    // The closing "last" has no line end, so the final line must be given although nothing ends
    // it.
    return bytes + "last";
}

} // namespace

TEST(TextLineStream, BlocksOfAnySizeGiveTheLinesOfTheWholeText)
{
    // Block borders fall before, inside and after CR LF, lone CRs and empty lines; blocks of one
    // byte end at every line end there is.
    for (const QByteArray &bytes : LineEndCases()) {
        const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
        for (const std::size_t blockBytes : {1u, 2u, 3u, 5u, 16u, 17u, 1024u * 1024u}) {
            const auto stream = TKX_TextLineStream::FromWindows1252(bytes, blockBytes);
            EXPECT_EQ(ReadAll(*stream), expected) << bytes.toStdString() << " in blocks of " << blockBytes;
            // Runs after ReadAll has released nearly everything: the look over all lines must not
            // depend on what a reader has let go.
            EXPECT_EQ(EveryLine(*stream), expected) << bytes.toStdString() << " in blocks of " << blockBytes;
        }
    }
}

// The last lines are those of the whole text, in blocks of any size and after every line was
// released; lines split already give theirs too.
TEST(TextLineStream, TheLastLinesAreThoseOfTheWholeText)
{
    for (const QByteArray &bytes : LineEndCases()) {
        const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
        // With fewer lines than kLastLines the difference is negative and the start is held at 0,
        // so the whole list is expected.
        const QStringList last = expected.mid(std::max<qsizetype>(0, expected.size() - TKX_TextLineStream::kLastLines));
        for (const std::size_t blockBytes : {1u, 2u, 3u, 5u, 16u, 1024u * 1024u}) {
            const auto stream = TKX_TextLineStream::FromWindows1252(bytes, blockBytes);
            ReadAll(*stream);
            // ReadAll leaves the final line held; releasing up to the count, one past the last
            // index, lets go of that one too.
            stream->Release(std::size_t(expected.size()));
            EXPECT_EQ(stream->LastLines(), last) << bytes.toStdString() << " in blocks of " << blockBytes;
        }
        EXPECT_EQ(TKX_TextLineStream(TKX_TextLines::FromLines(expected)).LastLines(), last);
    }
}

TEST(TextLineStream, ManyBlocksReusedKeepTheirOrder)
{
    // Thousands of blocks are decoded, released and filled again.
    const QByteArray bytes = RandomText(3 * 1024 * 1024, 23);
    const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
    // Makes sure that the text is large enough to mean something: a short list would not put block
    // reuse to the test.
    ASSERT_GT(expected.size(), 100000);
    for (const std::size_t blockBytes : {97u, 4096u, 1024u * 1024u}) {
        const auto stream = TKX_TextLineStream::FromWindows1252(bytes, blockBytes);
        const QStringList lines = ReadAll(*stream);
        // Stops on a wrong count first, so that two lists of more than 100000 lines are compared
        // only when their sizes agree.
        ASSERT_EQ(lines.size(), expected.size()) << blockBytes;
        EXPECT_EQ(lines, expected) << blockBytes;
    }
}

TEST(TextLineStream, LinesNotReleasedStayWhileTheReaderLooksFarAhead)
{
    // A section's reader looks ahead over many blocks while it holds the line it began with.
    const QByteArray bytes = RandomText(200 * 1024, 5);
    const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
    const auto stream = TKX_TextLineStream::FromWindows1252(bytes, 64);
    // Even if they were all empty, 5000 lines would take more bytes than many blocks of 64 hold,
    // so each look ahead crosses many block borders.
    const std::size_t step = 5000;
    for (std::size_t first = 0; first < std::size_t(expected.size()); first += step) {
        ASSERT_TRUE(stream->Has(first));
        stream->Release(first);
        // A view, not a copy: the blocks decoded by the Has call below must neither move nor
        // overwrite the text it points to.
        const QStringView held = (*stream)[first];
        // The last step is cut to the end of the text: with 12000 lines and first at 10000, last
        // becomes 11999 and not 14999.
        const std::size_t last = std::min(first + step, std::size_t(expected.size())) - 1;
        ASSERT_TRUE(stream->Has(last));
        EXPECT_EQ(held, expected[qsizetype(first)]) << first;
        EXPECT_EQ((*stream)[last], expected[qsizetype(last)]) << last;
        EXPECT_EQ((*stream)[(first + last) / 2], expected[qsizetype((first + last) / 2)]);
    }
    EXPECT_FALSE(stream->Has(std::size_t(expected.size())));
}

TEST(TextLineStream, LinesAtHandWithoutWaitingAreTheLinesOfTheText)
{
    // Asking without waiting, however far ahead, never takes a line that is not decoded and
    // never loses one: a reader that asks so and then waits reads the whole text in order.
    const QByteArray bytes = RandomText(256 * 1024, 31);
    const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
    const std::size_t count = std::size_t(expected.size());
    for (const std::size_t blockBytes : {64u, 1024u * 1024u}) {
        const auto stream = TKX_TextLineStream::FromWindows1252(bytes, blockBytes);
        QStringList lines;
        for (std::size_t index = 0; index < count; ++index) {
            // Whether the answer is yes depends on how far decoding has come, so a no is accepted
            // here. Near the end, where index + 700 reaches count, it has to be no, or the
            // expected list would be read beyond its end.
            if (stream->HasAtHand(index + 700)) {
                EXPECT_EQ((*stream)[index + 700], expected[qsizetype(index + 700)]) << index;
            }
            // Has is called only when HasAtHand says no, so both ways of getting at a line are
            // mixed in one pass.
            ASSERT_TRUE(stream->HasAtHand(index) || stream->Has(index)) << index;
            stream->Release(index);
            lines << (*stream)[index].toString();
        }
        EXPECT_EQ(lines, expected) << blockBytes;
        EXPECT_FALSE(stream->HasAtHand(count));
        EXPECT_FALSE(stream->Has(count));
    }
}

TEST(TextLineStream, AStreamLeftPartWayEndsItsDecoding)
{
    const QByteArray bytes = RandomText(512 * 1024, 9);
    const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
    // The stream is destroyed at the end of each turn, with none, one or 3000 lines asked for and
    // the rest never requested, so its end must not depend on a reader reaching the last line.
    for (const std::size_t read : {0u, 1u, 3000u}) {
        const auto stream = TKX_TextLineStream::FromWindows1252(bytes, 256);
        for (std::size_t index = 0; index < read; ++index) {
            ASSERT_TRUE(stream->Has(index));
            EXPECT_EQ((*stream)[index], expected[qsizetype(index)]);
        }
        // The whole text is still there for a look over all lines.
        EXPECT_EQ(EveryLine(*stream), expected);
    }
}

TEST(TextLineStream, SplitLinesAreAllAtHand)
{
    // The third entry has a CR LF inside and must stay one line, since a list that is already
    // split is not split again.
    const QStringList list{QStringLiteral("[System]"), QString(), QStringLiteral("a\r\nb")};
    TKX_TextLineStream stream(TKX_TextLines::FromLines(list));
    ASSERT_TRUE(stream.Has(2));
    EXPECT_FALSE(stream.Has(3));
    stream.Release(2);
    EXPECT_EQ(stream[0].data(), list[0].constData());
    EXPECT_EQ(ReadAll(stream), list);
    EXPECT_EQ(EveryLine(stream), list);
}

TEST(TextLineStream, AFileIsReadBlockByBlockIntoTheLinesOfItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text.kvd"));
    const auto write = [&path](const QByteArray &bytes) {
        QFile file(path);
        // Opening for writing only empties the file first, so each text replaces the one before.
        // The file is closed on return, which puts all bytes in place before a stream opens the
        // path.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    std::vector<QByteArray> texts = LineEndCases();
    texts.push_back(RandomText(300 * 1024, 11));
    for (const QByteArray &bytes : texts) {
        ASSERT_TRUE(write(bytes));
        const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
        for (const std::size_t blockBytes : {1u, 2u, 17u, 4096u, 1024u * 1024u}) {
            const auto stream = TKX_TextLineStream::FromWindows1252File(path, blockBytes);
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(ReadAll(*stream), expected) << bytes.left(40).toStdString() << " in blocks of " << blockBytes;
            EXPECT_EQ(EveryLine(*stream), expected) << bytes.left(40).toStdString() << " in blocks of " << blockBytes;
        }
    }
    // A missing file, and a folder in place of a file, give no stream at all. An empty text, in
    // contrast, is a stream without lines.
    EXPECT_EQ(TKX_TextLineStream::FromWindows1252File(dir.filePath(QStringLiteral("missing.kvd"))), nullptr);
    EXPECT_EQ(TKX_TextLineStream::FromWindows1252File(dir.path()), nullptr);
}

TEST(TextLineStream, BracketLinesAndSpansOfLinesAreThoseOfTheWholeText)
{
    // Lines beginning with "[" now and then, also "[" elsewhere in a line and lines of "[" alone;
    // every kind of line end, blocks from one byte on.
    std::mt19937 random(31);
    QByteArray bytes;
    const QByteArray ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    for (int i = 0; i < 3000; ++i) {
        // Kinds 4 to 7 all give "Key=a[b]", so about half the lines are plain ones. Kind 2 starts
        // with a space and must not count as a bracket line, while kind 3 puts characters beyond
        // ASCII among the first eight.
        const unsigned kind = random() % 8;
        bytes += kind == 0   ? QByteArray("[Item") + QByteArray::number(i) + "_0]"
                 : kind == 1 ? QByteArray("[")
                 : kind == 2 ? QByteArray(" [no] header")
                 : kind == 3 ? QByteArray("[\xc4rger\x80]")
                             : QByteArray("Key=a[b]");
        bytes += ends[random() % 4];
    }
    bytes += "[last";
    const QStringList expected = SplitTextLines(DecodeWindows1252(bytes));
    const std::size_t count = std::size_t(expected.size());
    // The plain search that NextBracketLine is measured against. It looks from index up to but not
    // including limit, gives limit when nothing is found, and stops at count when limit lies
    // beyond the text.
    const auto nextBracket = [&expected, count](std::size_t index, std::size_t limit) {
        for (; index < limit; ++index)
            if (index >= count || expected[qsizetype(index)].startsWith(QLatin1Char('[')))
                return index;
        return limit;
    };
    // The first eight characters of a line: ASCII as bytes, others 0xFF, zeros after the end.
    const auto headOf = [&expected](std::size_t index) {
        const QString &line = expected[qsizetype(index)];
        std::uint64_t head = 0;
        for (int i = 0; i < std::min<int>(int(line.size()), 8); ++i) {
            const char16_t c = line[i].unicode();
            // The first character goes into the lowest byte. A line of "[" alone gives 0x5B, and
            // one beginning with "[" and a character from 0x80 up has 0xFF5B in its two lowest
            // bytes.
            head |= std::uint64_t(c == 0 || c >= 0x80 ? 0xFF : c) << (8 * i);
        }
        return head;
    };
    // Holds the same lines without any blocks, so both kinds of stream must answer alike in the
    // loop below.
    TKX_TextLineStream whole(TKX_TextLines::FromLines(expected));
    for (const std::size_t blockBytes : {1u, 7u, 300u, 4096u}) {
        const auto stream = TKX_TextLineStream::FromWindows1252(bytes, blockBytes);
        // The reader's way: forward, looking ahead, releasing what lies behind.
        for (std::size_t index = 0; index < count; index += 1 + random() % 5) {
            stream->Release(index);
            for (const TKX_TextLineStream *lines : {static_cast<const TKX_TextLineStream *>(stream.get()), &static_cast<const TKX_TextLineStream &>(whole)}) {
                // With 0 the range is empty and the answer must be index itself; with count the
                // limit lies at or beyond the end of the text.
                for (const std::size_t ahead : {std::size_t(0), std::size_t(1), std::size_t(40), count}) {
                    // No bracket line can give 1, because its lowest byte is 0x5B, so a head that
                    // was not filled in shows up.
                    std::uint64_t head = 1;
                    const std::size_t found = lines->NextBracketLine(index, index + ahead, &head);
                    ASSERT_EQ(found, nextBracket(index, index + ahead))
                        << blockBytes << " at " << index << " ahead " << ahead;
                    // The head is compared only when a bracket line was really found; at the limit
                    // or at the end of the text there is no line it could belong to.
                    if (found < std::min(count, index + ahead)) {
                        ASSERT_EQ(head, headOf(found)) << blockBytes << " at " << found;
                    }
                }
                ASSERT_TRUE(lines->Has(index));
                // How many lines the span holds is left to the stream. The test asks only for at
                // least one, none beyond the text, and the right ones.
                const std::span<const QStringView> span = lines->LinesFrom(index);
                ASSERT_FALSE(span.empty());
                ASSERT_LE(index + span.size(), count);
                // Takes a few samples instead of every line: a span of 100 is checked at 0, 26, 52
                // and 78, and its last line separately below.
                for (std::size_t i = 0; i < span.size(); i += 1 + span.size() / 4)
                    ASSERT_EQ(span[i], expected[qsizetype(index + i)]) << blockBytes << " at " << index + i;
                ASSERT_EQ(span.back(), expected[qsizetype(index + span.size() - 1)]);
            }
        }
        // Starting behind the last line gives count and not the limit count + 10.
        EXPECT_EQ(stream->NextBracketLine(count, count + 10), count);
        EXPECT_FALSE(stream->Has(count));
    }
}

TEST(TextLineStream, LinesOfBlocksAreTheCodePageCharactersOfTheirBytes)
{
    // Lines and the text each must give, many times over with CR LF, LF and lone CR ends, so that
    // the text is decoded in blocks whose edges fall everywhere, from bytes held and from a file.
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\xDF" and "e" written together would be one escape. The bytes 81, 8D, 8F, 90 and 9D stay
    // the control characters of the same number, while neighbours such as 8A become other
    // characters, here U+0160.
    const Case cases[] = {
        {"Stra\xDF" "e \xC4\xD6\xDC\xE4\xF6\xFC", QStringLiteral("Stra\u00DFe \u00C4\u00D6\u00DC\u00E4\u00F6\u00FC")},
        {"\x80 12,50 \x84Zitat\x93 \x96 \x85", QStringLiteral("\u20AC 12,50 \u201EZitat\u201C \u2013 \u2026")},
        {"\x81\x8D\x8F\x90\x9D|\x8A\x8C\x8E\x9A\x9C\x9E\x9F", QStringLiteral("\u0081\u008D\u008F\u0090\u009D|\u0160\u0152\u017D\u0161\u0153\u017E\u0178")},
        {"[Item12_0]", QStringLiteral("[Item12_0]")},
        {"Text=\xA0\xB0\xFF" "0123456789abcdef0123456789", QStringLiteral("Text=\u00A0\u00B0\u00FF0123456789abcdef0123456789")},
        {"x", QStringLiteral("x")},
        {"[\xC4nderung\x99]", QStringLiteral("[\u00C4nderung\u2122]")},
    };
    const QByteArray ends[] = {"\r\n", "\n", "\r"};
    QByteArray bytes;
    QStringList expected;
    // Seven lines and three line ends have no common factor, so each line meets each end within 21
    // turns. No line is empty or starts with "\n", so a lone "\r" never joins with what follows,
    // and the end after the final line adds no empty one.
    for (int i = 0; bytes.size() < 64 * 1024; ++i) {
        const Case &line = cases[std::size_t(i) % std::size(cases)];
        bytes += line.bytes + ends[i % 3];
        expected << line.text;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text.kvd"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    for (const std::size_t blockBytes : {1u, 7u, 300u, 1000u}) {
        for (const bool fromFile : {false, true}) {
            const auto stream = fromFile ? TKX_TextLineStream::FromWindows1252File(path, blockBytes)
                                         : TKX_TextLineStream::FromWindows1252(bytes, blockBytes);
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(ReadAll(*stream), expected) << blockBytes << (fromFile ? " from the file" : "");
        }
    }
}

TEST(TextLineStream, LinesLongerThanBlocksReadFromAFileStayWhole)
{
    // A file is read a little beyond a block's least size; longer lines are read on until they end.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.kvd"));
    // The one byte beyond ASCII stands at the very end, so a line cut short or joined wrongly from
    // its parts would lose or misplace it.
    const QByteArray longLine = QByteArray(300 * 1024, 'a') + "\xE4";
    const QByteArray bytes = "a\r\n" + longLine + "\r\nb\n" + longLine + "\r" + longLine + longLine + "\r\n\r\nc";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const QString decoded = DecodeWindows1252(longLine);
    const QStringList expected{QStringLiteral("a"), decoded, QStringLiteral("b"), decoded, decoded + decoded,
                               QString(), QStringLiteral("c")};
    // The four long pieces come to about 1.17 MiB, more than even the largest block, and with
    // blocks of 1000 bytes one long line is some 300 times the block size.
    for (const std::size_t blockBytes : {1000u, 100u * 1024u, 1024u * 1024u}) {
        const auto stream = TKX_TextLineStream::FromWindows1252File(path, blockBytes);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ReadAll(*stream), expected) << blockBytes;
        EXPECT_EQ(EveryLine(*stream), expected) << blockBytes;
    }
}

TEST(TextLineStream, AReadThatFailsPartWayEndsTheTextAndIsTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text.kvd"));
    const QByteArray bytes = RandomText(4096, 5);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const QStringList whole = SplitTextLines(DecodeWindows1252(bytes));
    // Failing at half the size cuts the text, at 0 gives nothing at all, and at the full size
    // comes after the last byte, which must count as a whole read.
    const struct {
        std::size_t blockBytes;
        qint64 failAt;
    } cases[] = {
        {256, bytes.size() / 2}, {16, bytes.size() / 2}, {256, 0}, {16, 0}, {256, bytes.size()}, {16, bytes.size()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.blockBytes << " " << c.failAt);
        const bool fails = c.failAt < bytes.size();
        // Kept as a named object until the end of the turn, because the second stream below has to
        // meet the same failure as the first.
        const testsupport::FilesOpenedThrough failing(
            [&](const QString &) { return testsupport::FailingReadDevice::Opened(bytes, c.failAt); });
        const auto stream = TKX_TextLineStream::FromWindows1252File(path, c.blockBytes);
        // A file that opens but fails on its first byte still gives a stream; the failure is told
        // by ReadFailed and not by a null pointer.
        ASSERT_NE(stream, nullptr);
        const QStringList read = ReadAll(*stream);
        // Asked only after ReadAll, when the reading has come as far as it can.
        EXPECT_EQ(stream->ReadFailed(), fails);
        if (fails) {
            EXPECT_LT(read.size(), whole.size());
        }
        // A line broken off by the failure must not appear as a shorter line, since it would
        // differ from the whole one at the same index.
        EXPECT_EQ(read, whole.mid(0, read.size())) << "the lines before the failure are those of the file";
        // A pass over every line, which reads the file anew, tells it as well.
        const auto again = TKX_TextLineStream::FromWindows1252File(path, 256);
        // The lines are dropped; the pass is made only so that the reading runs into the failure.
        EveryLine(*again);
        EXPECT_EQ(again->ReadFailed(), fails);
    }
}
