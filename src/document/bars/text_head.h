#pragma once

#include <QString>
#include <QStringView>

#include <atomic>

// The beginning of a text that many values share, held once and counted: formatted texts written
// by one program begin with the same RTF header and font and colour tables, which are most of
// each text. An empty reference stands for no beginning.
class TKX_TextHeadRef
{
public:
    TKX_TextHeadRef() = default;
    // A new head holding the text.
    static TKX_TextHeadRef Of(QStringView text)
    {
        TKX_TextHeadRef head;
        head.m_block = new Block{text.toString()};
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

    explicit operator bool() const { return m_block != nullptr; }
    const QString &Text() const
    {
        static const QString none;
        return m_block ? m_block->text : none;
    }

private:
    struct Block {
        QString text;
        std::atomic<int> holders{1};
    };
    Block *m_block = nullptr;
};
