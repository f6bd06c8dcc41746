#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

// Items by serial where serials mostly come in ascending order: bars and links take theirs from
// the clock, and a plan file lists them in the order they were made. An item whose serial is
// not below the last one's is appended to a sorted list (no node, no hashing: reading a large
// plan costs one append per item); the owner keeps the others in an index of its own. Items
// taken out leave an empty place that keeps the order, and the places are closed once they
// are many.
template <typename T> class TKX_SerialRun
{
public:
    // False (nothing changes) when the serial is below the last one's.
    bool Append(double serial, T *item)
    {
        if (std::isnan(serial) || (!m_entries.empty() && serial < m_entries.back().serial))
            return false;
        m_entries.push_back({serial, item});
        return true;
    }

    // False when the item is not listed with that serial.
    bool Remove(double serial, const T *item)
    {
        const auto [first, last] = RangeIn(m_entries, serial);
        for (auto it = first; it != last; ++it) {
            if (it->item != item)
                continue;
            it->item = nullptr;
            ++m_empty;
            // Empty places at the end go at once, so that a serial taken last and given up
            // again leaves the end where it was.
            while (!m_entries.empty() && !m_entries.back().item) {
                m_entries.pop_back();
                --m_empty;
            }
            if (m_empty > 64 && m_empty * 2 > m_entries.size())
                CloseGaps();
            return true;
        }
        return false;
    }

    // No serial listed is greater (an empty list answers the lowest number).
    double Greatest() const
    {
        return m_entries.empty() ? std::numeric_limits<double>::lowest() : m_entries.back().serial;
    }

    // Calls visit for each item with the serial, in the order they were appended, until it
    // answers true; answers whether one did.
    template <typename F> bool Visit(double serial, F &&visit) const
    {
        if (serial > Greatest())
            return false;
        const auto [first, last] = RangeIn(m_entries, serial);
        for (auto it = first; it != last; ++it)
            if (it->item && visit(it->item))
                return true;
        return false;
    }

    bool Contains(double serial) const
    {
        return Visit(serial, [](const T *) { return true; });
    }

    // Gives back the room the list keeps for more items (once many items came at once).
    void ShrinkToFit() { m_entries.shrink_to_fit(); }

    void Clear()
    {
        std::vector<Entry>().swap(m_entries);
        m_empty = 0;
    }

private:
    struct Entry {
        double serial;
        T *item;
    };

    template <typename Entries> static auto RangeIn(Entries &entries, double serial)
    {
        const auto first =
            std::lower_bound(entries.begin(), entries.end(), serial,
                             [](const Entry &entry, double value) { return entry.serial < value; });
        auto last = first;
        while (last != entries.end() && last->serial == serial)
            ++last;
        return std::pair{first, last};
    }

    void CloseGaps()
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const Entry &entry) { return !entry.item; }),
                        m_entries.end());
        m_empty = 0;
    }

    std::vector<Entry> m_entries;
    std::size_t m_empty = 0;
};
