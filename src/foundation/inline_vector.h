#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

// A vector of plain values (pointers, numbers) that keeps its first N elements inside itself and
// takes a heap block only when it grows beyond them. Lists that are short for nearly every owner
// (a bar's links) then cost no heap block per owner, and freeing a whole plan frees none.
// Offers the part of std::vector's interface such lists use; it converts to a std::vector for
// callers that keep a copy.
template <typename T, std::size_t N> class TKX_InlineVector
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "only plain values are moved with memcpy-like copies");
    static_assert(N > 0);

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T &;
    using const_reference = const T &;
    using pointer = T *;
    using const_pointer = const T *;
    using iterator = T *;
    using const_iterator = const T *;

    TKX_InlineVector() = default;
    TKX_InlineVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    TKX_InlineVector(const TKX_InlineVector &other) { assign(other.begin(), other.end()); }
    TKX_InlineVector(TKX_InlineVector &&other) noexcept { TakeFrom(other); }
    ~TKX_InlineVector() { FreeHeap(); }

    TKX_InlineVector &operator=(const TKX_InlineVector &other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    TKX_InlineVector &operator=(TKX_InlineVector &&other) noexcept
    {
        if (this != &other) {
            FreeHeap();
            TakeFrom(other);
        }
        return *this;
    }

    // Sized first, then filled: built from the iterator range, GCC 12 (-O2 and up) lost track of
    // the copy's length and warned that the copy's own heap block was freed at an offset.
    operator std::vector<T>() const
    {
        std::vector<T> copy(m_size);
        std::copy(begin(), end(), copy.data());
        return copy;
    }

    template <typename Iterator> void assign(Iterator first, Iterator last)
    {
        clear();
        reserve(size_type(std::distance(first, last)));
        std::copy(first, last, data());
        m_size = std::uint32_t(std::distance(first, last));
    }

    T *data() { return m_capacity ? m_storage.heap : m_storage.local; }
    const T *data() const { return m_capacity ? m_storage.heap : m_storage.local; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_type capacity() const { return m_capacity ? m_capacity : N; }
    // True while the elements stand inside the vector itself.
    bool IsInline() const { return m_capacity == 0; }

    T &operator[](size_type index) { return data()[index]; }
    const T &operator[](size_type index) const { return data()[index]; }
    T &front() { return data()[0]; }
    const T &front() const { return data()[0]; }
    T &back() { return data()[m_size - 1]; }
    const T &back() const { return data()[m_size - 1]; }

    void reserve(size_type count)
    {
        if (count <= capacity())
            return;
        T *grown = static_cast<T *>(::operator new(count * sizeof(T)));
        std::copy(begin(), end(), grown);
        FreeHeap();
        m_storage.heap = grown;
        m_capacity = std::uint32_t(count);
    }
    void push_back(const T &value)
    {
        if (m_size == capacity()) {
            const T copy = value; // value may stand in the storage that moves
            reserve(std::max<size_type>(2 * capacity(), 2 * N));
            data()[m_size++] = copy;
            return;
        }
        data()[m_size++] = value;
    }
    void pop_back() { --m_size; }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        T *from = begin() + (first - cbegin());
        const T *to = cbegin() + (last - cbegin());
        std::copy(to, cend(), from);
        m_size -= std::uint32_t(last - first);
        return from;
    }
    // Keeps the storage, as std::vector does.
    void clear() { m_size = 0; }

    friend bool operator==(const TKX_InlineVector &a, const TKX_InlineVector &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const TKX_InlineVector &a, const std::vector<T> &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void FreeHeap()
    {
        if (m_capacity)
            ::operator delete(m_storage.heap);
        m_capacity = 0;
    }
    void TakeFrom(TKX_InlineVector &other) noexcept
    {
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        if (other.m_capacity)
            m_storage.heap = other.m_storage.heap;
        else
            std::copy(other.m_storage.local, other.m_storage.local + other.m_size, m_storage.local);
        other.m_capacity = 0;
        other.m_size = 0;
    }

    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0; // of the heap block; 0 while the elements stand inside
    // The heap block's address takes the place of the inline elements: a list costs no more
    // than its inline elements and two counts.
    union Storage {
        T local[N] = {};
        T *heap;
    } m_storage;
};
