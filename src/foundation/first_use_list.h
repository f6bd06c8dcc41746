#pragma once

#include <algorithm>
#include <memory>

// A list that nearly every owner leaves empty (a row's shapes, the unknown keys of a file
// section), held by one pointer and made on the first element. An owner with an empty list
// costs the pointer alone instead of the list's own size. Reading an empty list gives a shared
// empty one; the list is dropped again once its last element goes.
template <typename List> class TKX_FirstUseList
{
public:
    TKX_FirstUseList() = default;
    TKX_FirstUseList(const TKX_FirstUseList &) = delete;
    TKX_FirstUseList &operator=(const TKX_FirstUseList &) = delete;

    const List &Get() const { return m_list ? *m_list : Empty(); }
    operator const List &() const { return Get(); }
    // The list to change; made here when there is none yet.
    List &Edit()
    {
        if (!m_list)
            m_list = std::make_unique<List>();
        return *m_list;
    }

    bool empty() const { return !m_list || m_list->empty(); }
    auto size() const { return Get().size(); }
    auto begin() const { return Get().begin(); }
    auto end() const { return Get().end(); }

    template <typename Value> bool contains(const Value &value) const
    {
        return m_list && std::find(m_list->begin(), m_list->end(), value) != m_list->end();
    }
    template <typename Value> void append(const Value &value) { Edit().push_back(value); }
    template <typename Value> void push_back(const Value &value) { Edit().push_back(value); }
    // Takes every element equal to value out.
    template <typename Value> void Remove(const Value &value)
    {
        if (!m_list)
            return;
        m_list->erase(std::remove(m_list->begin(), m_list->end(), value), m_list->end());
        if (m_list->empty())
            m_list.reset();
    }
    void clear() { m_list.reset(); }

    friend bool operator==(const TKX_FirstUseList &a, const List &b) { return a.Get() == b; }

private:
    static const List &Empty()
    {
        static const List empty;
        return empty;
    }

    std::unique_ptr<List> m_list;
};
