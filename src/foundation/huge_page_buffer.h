#pragma once

#include <cstddef>

// Asks the system to back the whole 2 MB pages inside the block with huge pages: a large block
// written once, front to back, then meets the first touch of each 2 MB once instead of 512
// times. Only a hint; without it the block works the same.
void PreferHugePages(void *data, std::size_t size);

// Working memory for a large, short-lived block (the views of a large text's lines): taken from
// the system aligned to huge pages and given back whole when the buffer goes, so that neither
// filling nor releasing it is paid page by page. Small blocks come from the heap. The contents
// are not initialised.
class TKX_HugePageBuffer
{
public:
    TKX_HugePageBuffer() = default;
    explicit TKX_HugePageBuffer(std::size_t size);
    ~TKX_HugePageBuffer();
    TKX_HugePageBuffer(TKX_HugePageBuffer &&other) noexcept;
    TKX_HugePageBuffer &operator=(TKX_HugePageBuffer &&other) noexcept;
    TKX_HugePageBuffer(const TKX_HugePageBuffer &) = delete;
    TKX_HugePageBuffer &operator=(const TKX_HugePageBuffer &) = delete;

    char *Data() const { return m_data; }
    template <typename T> T *As() const { return reinterpret_cast<T *>(m_data); }
    // The size asked for.
    std::size_t Size() const { return m_size; }

private:
    void Release() noexcept;

    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0; // 0: from the heap
};
