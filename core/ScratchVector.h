// A vector for the length of a scope whose storage comes from a per-thread pool and goes back to it:
// lists made and dropped every frame (a copy of a menu list to walk while the walk may change the
// list, the results of a range query) take nothing from the heap once the pool has grown to the
// deepest nesting of such lists.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class T> class ScratchVector
{
public:
    ScratchVector() : m_items(Take()) {}
    // A copy of list.
    explicit ScratchVector(const std::vector<T>& list) : m_items(Take()) { m_items.assign(list.begin(), list.end()); }
    ~ScratchVector() { Give(std::move(m_items)); }
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    std::vector<T>& Items() { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto rbegin() const { return m_items.rbegin(); }
    auto rend() const { return m_items.rend(); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const T& operator[](size_t i) const { return m_items[i]; }

    // The spare lists this thread's pool holds.
    static size_t Pooled() { return Pool().size(); }

private:
    // Such lists nest a few levels deep (menus in menus); spare lists past this many are let go.
    static constexpr size_t kMaxPooled = 16;

    static std::vector<std::vector<T>>& Pool()
    {
        thread_local std::vector<std::vector<T>> pool;
        return pool;
    }
    static std::vector<T> Take()
    {
        std::vector<std::vector<T>>& pool = Pool();
        if (pool.empty())
            return std::vector<T>();
        std::vector<T> items = std::move(pool.back());
        pool.pop_back();
        return items;
    }
    static void Give(std::vector<T>&& items)
    {
        std::vector<std::vector<T>>& pool = Pool();
        if (pool.size() >= kMaxPooled || items.capacity() == 0)
            return;
        items.clear();
        pool.push_back(std::move(items));
    }

    std::vector<T> m_items;
};
