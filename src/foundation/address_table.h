#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A table from an object's address to a small value, for the bars and links one scheduling
// walk touches: open addressed in one array, so an entry costs no allocation of its own and a
// lookup a few probes. Entries are never taken out; an object that goes has its value set back
// to the default, which reads the same as an object never seen (and so a new object that gets
// the same address starts afresh).
template <typename Value> class TKX_AddressTable
{
public:
    // The value of the object; null when it has none yet.
    Value *Find(const void *key) { return const_cast<Value *>(std::as_const(*this).Find(key)); }
    const Value *Find(const void *key) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            const Slot &slot = m_slots[i];
            if (slot.key == key)
                return &slot.value;
            if (!slot.key)
                return nullptr;
        }
    }
    // The value of the object or the default.
    Value Get(const void *key) const
    {
        const Value *value = Find(key);
        return value ? *value : Value{};
    }
    // The value of the object, made (as the default) when it has none yet.
    Value &At(const void *key)
    {
        if ((m_used + 1) * 4 > m_slots.size() * 3)
            Grow();
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            Slot &slot = m_slots[i];
            if (slot.key == key)
                return slot.value;
            if (!slot.key) {
                slot.key = key;
                ++m_used;
                return slot.value;
            }
        }
    }
    // Sets the object's value back to the default (when it has one).
    void Reset(const void *key)
    {
        if (Value *value = Find(key))
            *value = Value{};
    }
    // Forgets every object. The room stays when the last use filled at least a quarter of it
    // (clearing then costs no more than that use did, and the next walk of the same size
    // allocates nothing); otherwise it goes, so that a walk over a whole plan followed by many
    // small ones does not clear the large room each time.
    void Clear()
    {
        if (m_used * 4 >= m_slots.size())
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
        else
            std::vector<Slot>().swap(m_slots);
        m_used = 0;
    }

private:
    struct Slot {
        const void *key = nullptr;
        Value value{};
    };
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Home(const void *key) const
    {
        // Addresses are aligned and close together: mix the bits before taking the low ones.
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(key);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return size_t(h) & Mask();
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_used = 0;
        for (const Slot &slot : old)
            if (slot.key)
                At(slot.key) = slot.value;
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};
