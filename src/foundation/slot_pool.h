#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Fixed-size slots for objects a plan holds by the hundred thousand (bars, links), carved from
// slabs of 4, 8, 16, 32 and then 64 KB. Freeing a slot puts it on a free list; once the last slot
// of the pool is free, every slab is returned at once. A large plan thus costs one heap block per
// slab instead of one per object, and closing it costs no heap bookkeeping per object.
//
// Built with AddressSanitizer, free slots are poisoned and handed out again only once a thousand
// slots freed after them wait too (first in, first out), so that a use after free still stops
// the program while the pool stays bounded.
class TKX_SlotPool
{
public:
    TKX_SlotPool(std::size_t slotSize, std::size_t alignment);
    ~TKX_SlotPool();
    TKX_SlotPool(const TKX_SlotPool &) = delete;
    TKX_SlotPool &operator=(const TKX_SlotPool &) = delete;

    void *Allocate();
    void Release(void *slot);

    std::size_t SlotSize() const { return m_slotSize; }
    // Slots of a slab of the largest size, and of the slab at a place in the order they are made.
    std::size_t SlotsPerSlab() const { return m_slotsPerSlab; }
    std::size_t SlotsOfSlab(std::size_t index) const;
    std::size_t LiveCount() const;
    std::size_t SlabCount() const;

private:
    void ReleaseSlabs();

    struct FreeSlot {
        FreeSlot *next;
    };
    std::size_t m_slotSize;
    std::size_t m_alignment;
    std::size_t m_slotsPerSlab;
    mutable std::mutex m_mutex;
    std::vector<std::byte *> m_slabs;
    FreeSlot *m_free = nullptr;
    // The last slot of the free list (kept only where slots are reused first in, first out).
    FreeSlot *m_freeTail = nullptr;
    std::size_t m_freeCount = 0;
    // Slots of the newest slab not handed out yet.
    std::byte *m_fresh = nullptr;
    std::byte *m_freshEnd = nullptr;
    std::size_t m_live = 0;
};

// The pool shared by every object of one size and alignment. It lives as long as the program:
// pooled objects may outlive every other static.
template <std::size_t Size, std::size_t Alignment> TKX_SlotPool &SharedSlotPool()
{
    static TKX_SlotPool *pool = new TKX_SlotPool(Size, Alignment);
    return *pool;
}

// Class-level allocation through the shared pool of the class's size. Objects of another size
// (a derived class) use the heap.
template <typename T> class TKX_PooledAllocation
{
public:
    static void *operator new(std::size_t size)
    {
        return size == sizeof(T) ? Pool().Allocate() : ::operator new(size);
    }
    static void operator delete(void *slot, std::size_t size)
    {
        if (size == sizeof(T))
            Pool().Release(slot);
        else
            ::operator delete(slot);
    }
    static TKX_SlotPool &Pool() { return SharedSlotPool<sizeof(T), alignof(T)>(); }
};

// An allocator for node-based containers (maps, sets, lists): single nodes come from the shared
// pool of their size, anything larger (a hash table's buckets) from the heap.
template <typename T> class TKX_PoolAllocator
{
public:
    using value_type = T;

    TKX_PoolAllocator() = default;
    template <typename U> TKX_PoolAllocator(const TKX_PoolAllocator<U> &) noexcept {}

    T *allocate(std::size_t count)
    {
        if (count == 1)
            return static_cast<T *>(SharedSlotPool<sizeof(T), alignof(T)>().Allocate());
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T *pointer, std::size_t count)
    {
        if (count == 1)
            SharedSlotPool<sizeof(T), alignof(T)>().Release(pointer);
        else
            std::allocator<T>().deallocate(pointer, count);
    }

    template <typename U> bool operator==(const TKX_PoolAllocator<U> &) const noexcept { return true; }
};
