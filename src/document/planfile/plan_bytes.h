#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class TKX_TextFile;

// The bytes of a plan file while it is written (Windows-1252, CR LF): one buffer that grows by
// doubling and is appended to without QByteArray's per-call checks, since a large plan writes
// millions of short pieces. With a sink the buffer does not grow: what it holds goes to the sink
// whenever it is full, and the file is never held whole.
class TKX_PlanBytes
{
public:
    using Sink = std::function<void(const char *data, qsizetype size)>;

    explicit TKX_PlanBytes(qsizetype capacity);
    // Writes into the caller's buffer kept from its last write (Take) when it holds the capacity
    // and nothing else holds it: its memory is in place already.
    TKX_PlanBytes(QByteArray &&kept, qsizetype capacity);
    // Bytes that go to the sink in pieces of at most the capacity (or a piece appended whole).
    TKX_PlanBytes(qsizetype capacity, Sink sink);
    TKX_PlanBytes(const TKX_PlanBytes &) = delete;
    TKX_PlanBytes &operator=(const TKX_PlanBytes &) = delete;

    void Append(char c)
    {
        Reserve(1);
        m_data[m_size++] = c;
    }
    // A piece of ASCII: keys, section names, fixed values.
    void Append(const char *text, qsizetype length)
    {
        Reserve(length);
        std::memcpy(m_data + m_size, text, size_t(length));
        m_size += length;
    }
    void Append(const char *text) { Append(text, qsizetype(std::strlen(text))); }
    // The bytes written to another buffer so far (with a sink, a large piece goes to it as it is).
    void Append(const TKX_PlanBytes &other);
    // A text in Windows-1252; characters it cannot hold become '?'.
    void AppendText(QStringView text);
    // A text on one line: its line breaks become spaces (CR LF one space), as OneLineText.
    void AppendOneLine(QStringView text);
    // A text on one line as EncodeLineText makes it (line breaks become the mark, NUL characters
    // are dropped), encoded in the same pass.
    void AppendLineText(QStringView text, QStringView mark);
    void AppendNumber(qint64 value)
    {
        Reserve(kNumberSize);
        m_size = AppendDigits(m_data + m_size, value) - m_data;
    }
    // "<name><n>=": the key of a numbered entry of a side section.
    void AppendKey(const char *name, int n)
    {
        Append(name);
        AppendNumber(n);
        Append('=');
    }
    void EndLine() { Append("\r\n", 2); }
    // Lines kept as they were read, each ended.
    void AppendLines(const QStringList &lines)
    {
        for (const QString &line : lines) {
            AppendText(line);
            EndLine();
        }
    }

    // The bytes written, which leave the buffer empty.
    QByteArray Take();
    // With a sink: what the buffer holds goes to it.
    void Flush();
    // The number of bytes written so far, those gone to the sink included.
    qint64 Written() const { return m_flushed + m_size; }
    // The capacity of the buffers this thread keeps from its last large writes for the next ones
    // (at most the size a plan of 10,000 richly written bars needs).
    static qsizetype KeptBytes();
    // Takes the bytes and writes them line by line to the text file; answers its I/O result.
    int TakeInto(TKX_TextFile &file);

private:
    static constexpr qsizetype kNumberSize = 24;
    static char *AppendDigits(char *to, qint64 value);

    void Reserve(qsizetype more)
    {
        if (m_size + more > m_capacity)
            Grow(more);
    }
    void Grow(qsizetype more);
    void Adopt(QByteArray &&bytes);
    void Allocate(qsizetype capacity);

    QByteArray m_bytes; // sized to the capacity while writing
    char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    Sink m_sink;
    qint64 m_flushed = 0; // bytes gone to the sink
};
