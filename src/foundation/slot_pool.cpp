#include "foundation/slot_pool.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KX_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KX_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
// A freed slot waits behind every slot freed before it, and for a thousand freed after it.
constexpr bool kFirstInFirstOut = true;
constexpr std::size_t kQuarantinedSlots = 1024;
#else
#define KX_POISON(address, size) ((void)(address), (void)(size))
#define KX_UNPOISON(address, size) ((void)(address), (void)(size))
// The slot freed last is still in the cache.
constexpr bool kFirstInFirstOut = false;
constexpr std::size_t kQuarantinedSlots = 0;
#endif

namespace
{
// A pool's first slab is small and each next one twice as large, up to the largest size: a pool
// of a few objects takes a few KB, and a small plan leaves little of its newest slab empty (64 KB
// from the first left over 100 bytes per bar of a plan of 1,000 bars empty). A large plan's bars
// still stand in runs of 64 KB: in slabs of 16 KB, spread among the blocks of the bars' values,
// moving a chain of 17,000 bars waited noticeably longer for memory.
constexpr std::size_t kFirstSlabBytes = 4 * 1024;
constexpr std::size_t kSlabBytes = 64 * 1024;
static_assert(kFirstSlabBytes * 16 == kSlabBytes);
constexpr std::size_t kMinSlotsPerSlab = 16;
} // namespace

TKX_SlotPool::TKX_SlotPool(std::size_t slotSize, std::size_t alignment)
    : m_alignment(std::max(alignment, alignof(FreeSlot)))
{
    const std::size_t size = std::max(slotSize, sizeof(FreeSlot));
    m_slotSize = (size + m_alignment - 1) / m_alignment * m_alignment;
    m_slotsPerSlab = std::max(kMinSlotsPerSlab, kSlabBytes / m_slotSize);
}

std::size_t TKX_SlotPool::SlotsOfSlab(std::size_t index) const
{
    const std::size_t bytes = index < 4 ? kFirstSlabBytes << index : kSlabBytes;
    return std::max(kMinSlotsPerSlab, bytes / m_slotSize);
}

TKX_SlotPool::~TKX_SlotPool()
{
    ReleaseSlabs();
}

void *TKX_SlotPool::Allocate()
{
    std::lock_guard lock(m_mutex);
    void *slot = nullptr;
    if (m_freeCount > kQuarantinedSlots) {
        KX_UNPOISON(m_free, m_slotSize);
        slot = m_free;
        m_free = m_free->next;
        --m_freeCount;
        if (!m_free)
            m_freeTail = nullptr;
    } else {
        if (m_fresh == m_freshEnd) {
            const std::size_t bytes = m_slotSize * SlotsOfSlab(m_slabs.size());
            auto *slab = static_cast<std::byte *>(::operator new(bytes, std::align_val_t(m_alignment)));
            m_slabs.push_back(slab);
            KX_POISON(slab, bytes);
            m_fresh = slab;
            m_freshEnd = slab + bytes;
        }
        slot = m_fresh;
        KX_UNPOISON(slot, m_slotSize);
        m_fresh += m_slotSize;
    }
    ++m_live;
    return slot;
}

void TKX_SlotPool::Release(void *slot)
{
    if (!slot)
        return;
    std::lock_guard lock(m_mutex);
    if (--m_live == 0) {
        // The last object went: every slab goes back at once.
        ReleaseSlabs();
        return;
    }
    auto *freed = static_cast<FreeSlot *>(slot);
    if (kFirstInFirstOut) {
        freed->next = nullptr;
        if (m_freeTail) {
            KX_UNPOISON(m_freeTail, sizeof(FreeSlot));
            m_freeTail->next = freed;
            KX_POISON(m_freeTail, sizeof(FreeSlot));
        } else {
            m_free = freed;
        }
        m_freeTail = freed;
    } else {
        freed->next = m_free;
        m_free = freed;
    }
    ++m_freeCount;
    KX_POISON(slot, m_slotSize);
}

std::size_t TKX_SlotPool::LiveCount() const
{
    std::lock_guard lock(m_mutex);
    return m_live;
}

std::size_t TKX_SlotPool::SlabCount() const
{
    std::lock_guard lock(m_mutex);
    return m_slabs.size();
}

void TKX_SlotPool::ReleaseSlabs()
{
    for (std::size_t i = 0; i < m_slabs.size(); ++i) {
        KX_UNPOISON(m_slabs[i], m_slotSize * SlotsOfSlab(i));
        ::operator delete(m_slabs[i], std::align_val_t(m_alignment));
    }
    m_slabs.clear();
    m_free = m_freeTail = nullptr;
    m_freeCount = 0;
    m_fresh = m_freshEnd = nullptr;
}
