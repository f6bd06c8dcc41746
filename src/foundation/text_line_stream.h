#pragma once

#include "foundation/text_lines.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The lines of a text read front to back, numbered from 0 (the lines TKX_TextLines gives). From
// a file's Windows-1252 bytes the text is decoded and split in blocks of about a megabyte, each
// ending at a line end, as the reader asks for their lines, reusing the blocks the reader has
// passed: a large file never has its whole decoded text in memory. A line stays valid until the
// reader releases it. The text is fixed, so asking for lines and releasing them is const: which
// blocks are at hand is the stream's own business.
//
// The blocks are decoded on the reading thread: decoding a plan of 10,000 activities (the
// larger of the sizes planners use) takes a few milliseconds, and a thread decoding ahead bought
// nothing measurable at that size.
class TKX_TextLineStream
{
public:
    static constexpr std::size_t kBlockBytes = 1024 * 1024;

    // Lines split already: all of them are at hand.
    explicit TKX_TextLineStream(TKX_TextLines lines);
    // Decodes the bytes, which the caller keeps while the stream is read; blockBytes is the
    // least size of a block, smaller ones are for tests.
    static std::unique_ptr<TKX_TextLineStream> FromWindows1252(QByteArrayView bytes,
                                                               std::size_t blockBytes = kBlockBytes);
    // Reads the file's bytes block by block as the stream is read, so that they are never all
    // in memory either; null when the file cannot be opened. A file that is cut short or grows
    // while it is read is read as far as it goes, as a whole read would; a read that fails ends
    // the text there and is told by ReadFailed.
    static std::unique_ptr<TKX_TextLineStream> FromWindows1252File(const QString &path,
                                                                   std::size_t blockBytes = kBlockBytes);
    // Makes the device that files are read from (not opened yet); tests give devices that fail.
    using FileOpener = std::function<std::unique_ptr<QIODevice>(const QString &path)>;
    // Owns an opener and, while it lives, files are read through it (through the newest one's
    // when several live; without any, as QFile). Made and ended on the thread that opens the
    // streams, the newest first.
    class FileOpenerScope
    {
    public:
        explicit FileOpenerScope(FileOpener opener);
        ~FileOpenerScope();
        FileOpenerScope(const FileOpenerScope &) = delete;
        FileOpenerScope &operator=(const FileOpenerScope &) = delete;
        const FileOpener &Opener() const { return m_opener; }

    private:
        const FileOpener m_opener;
        const FileOpenerScope *m_previous;
    };
    ~TKX_TextLineStream();
    TKX_TextLineStream(const TKX_TextLineStream &) = delete;
    TKX_TextLineStream &operator=(const TKX_TextLineStream &) = delete;

    // Whether the text has the line; fetches the blocks up to it.
    bool Has(std::size_t index) const { return index < m_linesFetched || Fetch(index); }
    // Whether the line is at hand without waiting for another thread: the blocks are decoded
    // by the reader, so it answers as Has.
    bool HasAtHand(std::size_t index) const { return Has(index); }
    // A line for which Has answered true and that is not released. Mostly one of the newest
    // block, which is looked at first.
    QStringView operator[](std::size_t index) const
    {
        return index >= m_newestFirst ? m_newest[index - m_newestFirst] : Older(index);
    }
    // The lines before index are read: their blocks may be reused.
    void Release(std::size_t index) const
    {
        if (index >= m_oldestEnd)
            ReleaseBefore(index);
    }
    // The first line from index on, before limit, that begins with "[" (a section header of the
    // program's files); limit when there is none, or the number of lines when the text ends
    // before (Has denies it then). Fetches the blocks up to it; a streamed text finds the lines
    // in a list its decoding made, without looking at the others. head, when given, receives
    // the line's first eight characters as bytes (the first in the lowest byte), so that the
    // caller can tell headers apart without touching their text: an ASCII character as itself,
    // any other (and NUL) as 0xFF, 0 beyond the line's end.
    std::size_t NextBracketLine(std::size_t index, std::size_t limit, std::uint64_t *head = nullptr) const;
    // The lines from index (for which Has answered true) to the end of its block. They stay
    // where they are until they are released, so that other threads may read them meanwhile.
    std::span<const QStringView> LinesFrom(std::size_t index) const;
    // Whether the blocks are decoded on a thread of the stream's own rather than by the reader
    // as it asks for lines: never, so a block the reader has passed is soon filled again.
    static constexpr bool DecodesAhead() { return false; }
    // The size of the bytes the text is decoded from (of the file when it was opened); 0 for
    // lines split already.
    qint64 SourceBytes() const { return m_sourceBytes; }
    // Calls visit for every line of the whole text, independently of what is read or released.
    void ForEachLine(const std::function<void(QStringView)> &visit) const;
    // Whether reading the file failed before its end: its text ended early there, and what was
    // read is not the whole file.
    bool ReadFailed() const { return m_readFailed; }
    // Whether the last line read from the text so far ended with its line break; once the whole
    // text is read, whether the text ends with one (a text cut in the middle of a line does not).
    // Lines handed over already split count as ended.
    bool EndsWithLineBreak() const { return m_lastLineEnded; }
    // The last lines of the text read so far, the last one last: at most kLastLines of them,
    // copied as their blocks are made, so that they are at hand once the whole text is read,
    // whatever the reader has released. A text that ends with a line break has no empty line
    // after it.
    static constexpr qsizetype kLastLines = 4;
    QStringList LastLines() const;

    // Where the blocks' bytes come from: whole lines, in order.
    class Source;

private:
    struct Block {
        std::size_t firstLine = 0;
        std::unique_ptr<char16_t[]> text;
        std::size_t capacity = 0;
        std::vector<QStringView> lines;
        std::vector<std::uint32_t> brackets;     // its lines (from firstLine) that begin with "["
        std::vector<std::uint64_t> bracketHeads; // their heads (NextBracketLine)
        bool endsWithLineBreak = true;           // its last line ended with a line break
    };

    TKX_TextLineStream(std::unique_ptr<Source> source, std::size_t blockBytes, qint64 sourceBytes);
    static void Fill(Block &block, const char *bytes, qsizetype size);
    // Makes the next block from the source; false at its end.
    bool FillNext(Block &block, std::size_t firstLine) const;
    // The next block in the text's order; null at the end.
    std::unique_ptr<Block> NextBlock() const;
    bool Fetch(std::size_t index) const;
    QStringView Older(std::size_t index) const;
    // The block that holds a fetched line not yet released.
    const Block *BlockOf(std::size_t index) const;
    void ReleaseBefore(std::size_t index) const;
    // Notes where the newest and the oldest block the reader holds lie.
    void BlocksChanged() const;

    TKX_TextLines m_whole; // the lines when they were split already
    bool m_streaming = false;
    std::unique_ptr<Source> m_source;
    qsizetype m_blockBytes = 0;
    qint64 m_sourceBytes = 0;
    mutable std::size_t m_nextFirstLine = 0;              // the first line of the next block
    mutable std::deque<std::unique_ptr<Block>> m_reading; // blocks the reader has, in order
    mutable std::size_t m_linesFetched = 0;               // lines of the blocks handed to the reader so far
    mutable bool m_atEnd = false;
    mutable bool m_readFailed = false;
    mutable bool m_lastLineEnded = true;                 // of the newest block made
    mutable QStringList m_lastLines;                     // of the blocks made (LastLines)
    mutable const QStringView *m_newest = nullptr;       // the lines of the newest block …
    mutable std::size_t m_newestFirst = std::size_t(-1); // … from this line on
    mutable std::size_t m_oldestEnd = std::size_t(-1);   // the line after the oldest block held
    mutable const Block *m_lastFound = nullptr;          // the block an older line was last found in
    mutable std::vector<std::unique_ptr<Block>> m_free;  // blocks released, to be filled again
};
