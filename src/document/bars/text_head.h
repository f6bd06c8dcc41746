#pragma once

#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <utility>

// The beginning of a text that many values share, held once and counted: formatted texts written
// by one program begin with the same RTF header and font and colour tables, which are most of
// each text. A head may come with an ending the texts share as well (the closing of their last
// paragraph and of the RTF). An empty reference stands for no beginning.
class TKX_TextHeadRef
{
public:
    TKX_TextHeadRef() = default;
    // A new head holding the text, and the ending that follows what a value holds of its own.
    static TKX_TextHeadRef Of(QStringView text, QStringView tail = {})
    {
        return Of(text.toString(), tail);
    }
    static TKX_TextHeadRef Of(const QString &text, QStringView tail)
    {
        TKX_TextHeadRef head;
        head.m_block = new Block{text, tail.toString()};
        return head;
    }

    TKX_TextHeadRef(const TKX_TextHeadRef &other) noexcept : m_block(other.m_block)
    {
        if (m_block)
            m_block->holders.fetch_add(1, std::memory_order_relaxed);
    }
    TKX_TextHeadRef(TKX_TextHeadRef &&other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    TKX_TextHeadRef &operator=(TKX_TextHeadRef other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~TKX_TextHeadRef()
    {
        if (m_block && m_block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_block;
    }

    // The reference as one word, whose low bit is free (0 for none), and back: a holder that
    // keeps the reference in a word of its own takes it over with its count.
    std::uintptr_t ToWord() &&
    {
        return reinterpret_cast<std::uintptr_t>(std::exchange(m_block, nullptr));
    }
    static TKX_TextHeadRef FromWord(std::uintptr_t word)
    {
        TKX_TextHeadRef head;
        head.m_block = reinterpret_cast<Block *>(word);
        return head;
    }

    // Of a word made by ToWord (still held there): a new reference to its head, and its text.
    static TKX_TextHeadRef CopyOfWord(std::uintptr_t word)
    {
        TKX_TextHeadRef head;
        head.m_block = reinterpret_cast<Block *>(word);
        if (head.m_block)
            head.m_block->holders.fetch_add(1, std::memory_order_relaxed);
        return head;
    }
    static const QString &TextOfWord(std::uintptr_t word)
    {
        const auto *block = reinterpret_cast<const Block *>(word);
        return block ? block->text : None();
    }
    static const QString &TailOfWord(std::uintptr_t word)
    {
        const auto *block = reinterpret_cast<const Block *>(word);
        return block ? block->tail : None();
    }

    explicit operator bool() const { return m_block != nullptr; }
    const QString &Text() const { return m_block ? m_block->text : None(); }
    const QString &Tail() const { return m_block ? m_block->tail : None(); }

private:
    static const QString &None()
    {
        static const QString none;
        return none;
    }

    struct alignas(8) Block {
        QString text;
        QString tail;
        std::atomic<int> holders{1};
    };
    Block *m_block = nullptr;
};
