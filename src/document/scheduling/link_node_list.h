#pragma once

#include "document/core/link_type.h"
#include "foundation/serial_run.h"
#include "foundation/types.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class TKX_BarDocument;
class TKX_BarNode;
class TKX_LinkNode;
class TKX_LinkScheduler;

// The links of a document. The list owns its links; it keeps the link being edited as its
// current link (cleared when that link goes). A link knows its place in the list, so taking it
// out costs the same wherever it stands: the place is left empty and the list closes its gaps
// (keeping the order) once they are many, or before it is read by position.
class TKX_LinkNodeList
{
public:
    explicit TKX_LinkNodeList(TKX_BarDocument *document = nullptr);
    ~TKX_LinkNodeList();
    TKX_LinkNodeList(const TKX_LinkNodeList &) = delete;
    TKX_LinkNodeList &operator=(const TKX_LinkNodeList &) = delete;

    TKX_BarDocument *GetDocument() const { return m_document; }
    // The scheduling engine that counts visits of the links (told when a link goes); null for a
    // free-standing list.
    void SetScheduler(TKX_LinkScheduler *scheduler) { m_scheduler = scheduler; }

    // Appends a link, makes the list its owner and the link current.
    TKX_LinkNode *Add(std::unique_ptr<TKX_LinkNode> link);
    // Takes a link out of the list (the current link is cleared when it is this one); null when
    // the link is not listed.
    std::unique_ptr<TKX_LinkNode> Remove(TKX_LinkNode *link);
    // The link with that serial; null when none carries it.
    TKX_LinkNode *FindBySerial(double serial) const;
    // Gives the link a serial unique in the list, starting from value (n * 0.000005 days added
    // on the n-th collision).
    void MakeSerial(TKX_LinkNode &link, double value);
    // Add for a new link with the serial MakeSerial would give it afterwards.
    TKX_LinkNode *AddWithSerial(std::unique_ptr<TKX_LinkNode> link, double value);
    // Keeps the serial index in step after a link's serial was written directly.
    void SerialChanged(TKX_LinkNode &link, double oldSerial);

    // A link that moves its successor as it demands (imports).
    TKX_LinkNode *CreateLink(TKX_BarNode *from, TKX_BarNode *to, TKX_LinkType type, TColor color);
    // A link drawn with the mouse from the hit date on the predecessor to the hit date on the
    // successor: the halves hit decide the type. Null when refused; a link whose bars lost their
    // length is returned with Invalid set for the caller to delete.
    TKX_LinkNode *CreateLinkAtPoints(TKX_BarNode *from, TKX_BarNode *to, TColor color, TDateTime toDate,
                                     TDateTime fromDate);
    // A link between two other bars with the values of source.
    TKX_LinkNode *CreateCopy(const TKX_LinkNode &source, TKX_BarNode *from, TKX_BarNode *to);

    // Takes every link (last first) out of its bars and frees it.
    void Clear();

    int Count() const { return int(m_items.size() - m_gaps); }
    // The link at an index; null out of range.
    TKX_LinkNode *GetItem(int index) const;
    int IndexOf(const TKX_LinkNode *link) const;
    auto begin() const
    {
        CloseGaps();
        return m_items.cbegin();
    }
    auto end() const
    {
        CloseGaps();
        return m_items.cend();
    }

    TKX_LinkNode *Current() const { return m_current; }
    void SetCurrent(TKX_LinkNode *link) { m_current = link; }

private:
    // Moves the links together over the empty places, in their order.
    void CloseGaps() const;

    TKX_BarDocument *m_document;
    TKX_LinkScheduler *m_scheduler = nullptr;
    // Empty places (taken links) until the gaps are closed; closing does not reallocate.
    mutable std::vector<std::unique_ptr<TKX_LinkNode>> m_items;
    mutable size_t m_gaps = 0;
public:
    // Links by serial, sorted, and for one serial in the order they took it (by their
    // SerialEntry), so that taking one out never walks the others that share it (links joined
    // directly all carry 0). The entries stand in blocks of at most 64: a link costs its entry
    // and its share of the room a block keeps free (a tree node took 56 bytes), and an insert
    // moves at most a block. A link without a serial (not a number) is listed apart, found by
    // no serial.
    class SerialBlocks
    {
    public:
        static constexpr std::size_t kBlockEntries = 64;
        // Behind the links of the same serial: the link took its SerialEntry last.
        void Insert(double serial, TKX_LinkNode *link);
        // False when the link is not listed with that serial.
        bool Remove(double serial, const TKX_LinkNode *link);
        // Calls visit for each link of the serial, in the order they took it, until it answers
        // true; answers whether one did.
        template <typename F> bool Visit(double serial, F &&visit) const;
        // No serial listed is greater (when empty, the lowest number).
        double Greatest() const;
        bool empty() const { return m_blocks.empty() && m_apart.empty(); }
        std::size_t size() const;
        std::size_t BlockCount() const { return m_blocks.size(); }
        void Clear();

    private:
        struct Entry {
            double serial;
            TKX_LinkNode *link;
        };
        using Block = std::vector<Entry>;
        // The first block whose last entry is not before (serial, entry), and the place in it.
        std::pair<std::size_t, std::size_t> LowerBound(double serial, quint64 entry) const;
        std::vector<Block> m_blocks; // none empty
        std::vector<TKX_LinkNode *> m_apart;
    };

private:
    // The links by serial: those that took ascending serials (links made or read one after
    // the other) in a sorted run, the others in blocks.
    TKX_SerialRun<TKX_LinkNode> m_serialRun;
    SerialBlocks m_serials;
    quint64 m_nextSerialEntry = 1;
    void IndexSerial(TKX_LinkNode &link);
    // The first serial from value that no other link carries (the walk MakeSerial makes).
    double FreeSerial(const TKX_LinkNode &link, double value);
    void UnindexSerial(const TKX_LinkNode &link, double serial);
    // Where the last search for a free serial ended (start value, candidate, pass).
    struct SerialSearch {
        bool valid = false;
        double start = 0;
        double candidate = 0;
        int pass = 1;
    } m_search;
    TKX_LinkNode *m_current = nullptr;
};

template <typename F> inline bool TKX_LinkNodeList::SerialBlocks::Visit(double serial, F &&visit) const
{
    if (m_blocks.empty() || !(serial <= m_blocks.back().back().serial))
        return false;
    for (auto [b, place] = LowerBound(serial, 0); b < m_blocks.size(); ++b, place = 0) {
        for (; place < m_blocks[b].size(); ++place) {
            if (m_blocks[b][place].serial != serial)
                return false;
            if (visit(m_blocks[b][place].link))
                return true;
        }
    }
    return false;
}
