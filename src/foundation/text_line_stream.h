#pragma once

#include "foundation/text_lines.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringView>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

// The lines of a text read front to back, numbered from 0 (the lines TKX_TextLines gives). From
// a file's Windows-1252 bytes the text is decoded and split in blocks of about a megabyte, each
// ending at a line end, on a thread of its own that stays a few blocks ahead of the reader and
// reuses the blocks the reader has passed: a large file never has its whole decoded text in
// memory, and decoding overlaps reading. A line stays valid until the reader releases it. The
// text is fixed, so asking for lines and releasing them is const: which blocks are at hand is
// the stream's own business.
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
    // Files are read through the opener from now on (an empty one: as QFile); answers the one
    // before, so that it can be put back.
    static FileOpener SetFileOpener(FileOpener opener);
    ~TKX_TextLineStream();
    TKX_TextLineStream(const TKX_TextLineStream &) = delete;
    TKX_TextLineStream &operator=(const TKX_TextLineStream &) = delete;

    // Whether the text has the line; fetches the blocks up to it.
    bool Has(std::size_t index) const { return index < m_linesFetched || Fetch(index); }
    // Whether the line is at hand without waiting: a text decoded on a thread of its own takes
    // the blocks that thread has decoded up to it, and answers false when the thread has not
    // come so far yet (or the text ends before it); other texts answer as Has.
    bool HasAtHand(std::size_t index) const { return index < m_linesFetched || FetchDecoded(index); }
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
    // Whether the blocks are decoded on a thread of the stream's own (a large text), not by
    // the reader as it asks for lines.
    bool DecodesAhead() const { return m_thread.joinable(); }
    // The size of the bytes the text is decoded from (of the file when it was opened); 0 for
    // lines split already.
    qint64 SourceBytes() const { return m_sourceBytes; }
    // Calls visit for every line of the whole text, independently of what is read or released.
    void ForEachLine(const std::function<void(QStringView)> &visit) const;
    // Whether reading the file failed before its end: its text ended early there, and what was
    // read is not the whole file.
    bool ReadFailed() const { return m_readFailed.load(std::memory_order_acquire); }
    // Whether the last line read from the text so far ended with its line break; once the whole
    // text is read, whether the text ends with one (a text cut in the middle of a line does not).
    // Lines handed over already split count as ended.
    bool EndsWithLineBreak() const { return m_lastLineEnded.load(std::memory_order_acquire); }

    // Where the blocks' bytes come from: whole lines, in order.
    class Source;

private:
    struct Block {
        std::size_t firstLine = 0;
        std::unique_ptr<char16_t[]> text;
        std::size_t capacity = 0;
        std::vector<QStringView> lines;
        std::vector<std::uint32_t> brackets; // its lines (from firstLine) that begin with "["
        std::vector<std::uint64_t> bracketHeads; // their heads (NextBracketLine)
        bool endsWithLineBreak = true; // its last line ended with a line break
    };

    TKX_TextLineStream(std::unique_ptr<Source> source, std::size_t blockBytes);
    static std::unique_ptr<TKX_TextLineStream> Start(std::unique_ptr<TKX_TextLineStream> stream, qint64 size);
    static void Fill(Block &block, const char *bytes, qsizetype size);
    // Makes the next block from the source; false at its end.
    bool FillNext(Block &block, std::size_t firstLine) const;
    // Decodes the blocks ahead of the reader.
    void Produce();
    // The next block in the text's order, decoded here when no thread decodes; null at the end.
    std::unique_ptr<Block> NextBlock() const;
    std::unique_ptr<Block> TakeFreeBlock() const;
    bool Fetch(std::size_t index) const;
    // Takes the decoded blocks up to the line, without waiting for the decoding thread.
    bool FetchDecoded(std::size_t index) const;
    QStringView Older(std::size_t index) const;
    // The block that holds a fetched line not yet released.
    const Block *BlockOf(std::size_t index) const;
    void ReleaseBefore(std::size_t index) const;
    // Notes where the newest and the oldest block the reader holds lie.
    void BlocksChanged() const;

    TKX_TextLines m_whole; // the lines when they were split already
    bool m_streaming = false;
    // Read by the decoding thread, or by the reader when there is none.
    std::unique_ptr<Source> m_source;
    qsizetype m_blockBytes = 0;
    qint64 m_sourceBytes = 0;
    mutable std::size_t m_nextFirstLine = 0;              // the first line of the next block
    mutable std::deque<std::unique_ptr<Block>> m_reading; // blocks the reader has, in order
    mutable std::size_t m_linesFetched = 0;               // lines of the blocks handed to the reader so far
    mutable bool m_atEnd = false;
    mutable std::atomic<bool> m_readFailed = false; // set by whichever thread read the failure
    mutable std::atomic<bool> m_lastLineEnded = true; // of the newest block made
    mutable const QStringView *m_newest = nullptr;       // the lines of the newest block …
    mutable std::size_t m_newestFirst = std::size_t(-1); // … from this line on
    mutable std::size_t m_oldestEnd = std::size_t(-1);   // the line after the oldest block held
    mutable const Block *m_lastFound = nullptr;          // the block an older line was last found in

    // Between the decoding thread and the reader.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable std::deque<std::unique_ptr<Block>> m_ready;
    mutable std::vector<std::unique_ptr<Block>> m_free;
    bool m_produced = false; // the last block is in m_ready
    bool m_stop = false;
    std::thread m_thread;
};
