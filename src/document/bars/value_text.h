#pragma once

#include <QHashFunctions>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

// A text held in one word: a plan holds one value text per column and bar, and a QString takes
// three words (its block, where its characters start, how many there are). The word holds one of
//  - a QString's block whose characters start right after its head and fill it exactly (as an
//    exact copy has them): the characters are shared with the string, counted as a QString
//    counts them, and a QString is made of the word again without copying them;
//  - a block of its own with the characters in one byte each (Compact: formatted text, whose RTF
//    is 7-bit ASCII with escapes for everything else), low bit set;
//  - a block of its own with the characters in UTF-16, should an exact copy of a string ever not
//    fill its block exactly (low bits 2).
// 0 stands for the empty text: a null and an empty string both give it back as a null string.
class TKX_TextWord
{
public:
    TKX_TextWord() = default;
    // The text's characters, shared with the string when it holds them as said above, else an
    // exact copy of them.
    explicit TKX_TextWord(const QString &text) { m_word = WordOf(text); }
    // The text in one byte per character when every character is below 256, else as a string.
    static TKX_TextWord Compact(QStringView text)
    {
        TKX_TextWord word;
        if (text.isEmpty())
            return word;
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return TKX_TextWord(text.toString());
        if (size_t(text.size()) > std::numeric_limits<quint32>::max())
            return TKX_TextWord(text.toString());
        char *chars = NewOwnBlock(word, quint32(text.size()), kBytes);
        for (qsizetype i = 0; i < text.size(); ++i)
            chars[i] = char(text[i].unicode());
        return word;
    }

    // The same with every line break character of the text as CR LF.
    static TKX_TextWord Compact(QStringView text, QChar lineBreak)
    {
        const qsizetype breaks = text.count(lineBreak);
        if (breaks == 0)
            return Compact(text);
        bool bytes = size_t(text.size() + breaks) <= std::numeric_limits<quint32>::max();
        for (qsizetype i = 0; bytes && i < text.size(); ++i)
            bytes = text[i].unicode() <= 0xFF;
        if (!bytes) {
            QString made;
            made.reserve(text.size() + breaks);
            for (const QChar c : text) {
                if (c == lineBreak)
                    made.append(u"\r\n");
                else
                    made.append(c);
            }
            return TKX_TextWord(made);
        }
        TKX_TextWord word;
        char *out = NewOwnBlock(word, quint32(text.size() + breaks), kBytes);
        for (const QChar c : text) {
            if (c == lineBreak) {
                *out++ = '\r';
                *out++ = '\n';
            } else {
                *out++ = char(c.unicode());
            }
        }
        return word;
    }

    TKX_TextWord(const TKX_TextWord &other) : m_word(other.CopyWord()) {}
    TKX_TextWord(TKX_TextWord &&other) noexcept : m_word(std::exchange(other.m_word, 0)) {}
    TKX_TextWord &operator=(const TKX_TextWord &other)
    {
        if (this != &other) {
            const std::uintptr_t copy = other.CopyWord();
            Free();
            m_word = copy;
        }
        return *this;
    }
    TKX_TextWord &operator=(TKX_TextWord &&other) noexcept
    {
        if (this != &other) {
            Free();
            m_word = std::exchange(other.m_word, 0);
        }
        return *this;
    }
    TKX_TextWord &operator=(const QString &text)
    {
        const std::uintptr_t word = WordOf(text);
        Free();
        m_word = word;
        return *this;
    }
    ~TKX_TextWord() { Free(); }

    bool IsEmpty() const { return m_word == 0; }
    void Clear()
    {
        Free();
        m_word = 0;
    }
    // True when the characters are held one byte each.
    bool IsCompact() const { return (m_word & kKindBits) == kBytes; }
    qsizetype Size() const
    {
        if ((m_word & kKindBits) == kShared)
            return m_word ? SharedBlock()->alloc : 0;
        return qsizetype(OwnSize());
    }

    // The text as a string: for a shared block one more holder of it, else the characters copied.
    QString ToString() const
    {
        switch (m_word & kKindBits) {
        case kShared: {
            if (!m_word)
                return QString();
            Data *d = SharedBlock();
            d->ref();
            return QString(QString::DataPointer(d, Data::dataStart(d, alignof(Data::AlignmentDummy)), d->alloc));
        }
        case kBytes:
            return QString(Latin1());
        default:
            return Utf16().toString();
        }
    }
    // The text appended to out.
    void AppendTo(QString &out) const
    {
        if (IsCompact())
            out.append(Latin1());
        else
            out.append(Utf16());
    }
    bool operator==(QStringView text) const
    {
        return IsCompact() ? QStringView(text) == Latin1() : Utf16() == text;
    }
    bool operator!=(QStringView text) const { return !(*this == text); }
    // A hash of the characters as they are held (one byte each or UTF-16).
    size_t Hash(size_t seed) const
    {
        if (IsCompact())
            return qHashBits(Latin1().data(), size_t(Latin1().size()), seed);
        return qHash(Utf16(), seed + 1);
    }

private:
    using Data = QTypedArrayData<char16_t>;
    static constexpr std::uintptr_t kShared = 0;
    static constexpr std::uintptr_t kBytes = 1;
    static constexpr std::uintptr_t kOwnUtf16 = 2;
    static constexpr std::uintptr_t kKindBits = 3;
    static_assert(alignof(std::max_align_t) >= 4, "blocks leave the two low bits of their address free");

    static void *Allocate(size_t bytes)
    {
        void *block = std::malloc(bytes);
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    static bool HeldExactly(const QString::DataPointer &text)
    {
        return text.d && text.size > 0 && text.freeSpaceAtBegin() == 0 && text.freeSpaceAtEnd() == 0;
    }
    static std::uintptr_t WordOf(const QString &text)
    {
        if (text.isEmpty())
            return 0;
        if (HeldExactly(text.data_ptr())) {
            text.data_ptr().d->ref();
            return reinterpret_cast<std::uintptr_t>(text.data_ptr().d);
        }
        const QString exact(text.constData(), text.size());
        if (HeldExactly(exact.data_ptr())) {
            exact.data_ptr().d->ref();
            return reinterpret_cast<std::uintptr_t>(exact.data_ptr().d);
        }
        return OwnUtf16Word(text);
    }
    static std::uintptr_t OwnUtf16Word(QStringView text)
    {
        if (size_t(text.size()) > std::numeric_limits<quint32>::max() / 2)
            throw std::bad_alloc();
        TKX_TextWord word;
        std::memcpy(NewOwnBlock(word, quint32(text.size()), kOwnUtf16), text.utf16(),
                    size_t(text.size()) * sizeof(char16_t));
        return std::exchange(word.m_word, 0);
    }
    // A block of the word's own for size characters of that kind (one byte each or UTF-16),
    // its size written in front; answers where the characters go.
    static char *NewOwnBlock(TKX_TextWord &word, quint32 size, std::uintptr_t kind)
    {
        const size_t charBytes = kind == kBytes ? 1 : sizeof(char16_t);
        auto *block = static_cast<char *>(Allocate(sizeof(quint32) + size_t(size) * charBytes));
        std::memcpy(block, &size, sizeof size);
        word.m_word = reinterpret_cast<std::uintptr_t>(block) | kind;
        return block + sizeof size;
    }
    std::uintptr_t CopyWord() const
    {
        switch (m_word & kKindBits) {
        case kShared:
            if (m_word)
                SharedBlock()->ref();
            return m_word;
        case kBytes:
            return CopyOwn(sizeof(quint32) + OwnSize());
        default:
            return CopyOwn(sizeof(quint32) + OwnSize() * sizeof(char16_t));
        }
    }
    std::uintptr_t CopyOwn(size_t bytes) const
    {
        void *block = Allocate(bytes);
        std::memcpy(block, OwnBlock(), bytes);
        return reinterpret_cast<std::uintptr_t>(block) | (m_word & kKindBits);
    }
    void Free() noexcept
    {
        if ((m_word & kKindBits) != kShared) {
            std::free(OwnBlock());
            return;
        }
        if (m_word) {
            // The string made of the block lets it go as any holder of it does.
            Data *d = SharedBlock();
            QString::DataPointer release(d, Data::dataStart(d, alignof(Data::AlignmentDummy)), d->alloc);
        }
    }

    Data *SharedBlock() const { return reinterpret_cast<Data *>(m_word); }
    char *OwnBlock() const { return reinterpret_cast<char *>(m_word & ~kKindBits); }
    quint32 OwnSize() const
    {
        quint32 size;
        std::memcpy(&size, OwnBlock(), sizeof size);
        return size;
    }
    QLatin1String Latin1() const { return QLatin1String(OwnBlock() + sizeof(quint32), qsizetype(OwnSize())); }
    QStringView Utf16() const
    {
        switch (m_word & kKindBits) {
        case kShared:
            if (!m_word)
                return QStringView();
            return QStringView(Data::dataStart(SharedBlock(), alignof(Data::AlignmentDummy)), SharedBlock()->alloc);
        default:
            return QStringView(reinterpret_cast<const char16_t *>(OwnBlock() + sizeof(quint32)), qsizetype(OwnSize()));
        }
    }

    std::uintptr_t m_word = 0;
};
