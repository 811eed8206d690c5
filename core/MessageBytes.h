// The bytes of a MessageBuffer: a byte vector whose storage beyond its size is always allocated and
// writable, so the bit writer can store a whole 64-bit word at the end and then move the end, instead
// of appending byte by byte. Reads see exactly the bytes below size(); growing the size (resize) shows
// zeros, as std::vector does. It converts to and from std::vector<unsigned char> for callers that keep
// plain vectors.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

class MessageBytes
{
public:
    using value_type = unsigned char;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using reference = unsigned char&;
    using const_reference = const unsigned char&;
    using pointer = unsigned char*;
    using const_pointer = const unsigned char*;
    using iterator = unsigned char*;
    using const_iterator = const unsigned char*;

    MessageBytes() = default;
    MessageBytes(const MessageBytes& other) : m_store(other.begin(), other.end()), m_size(other.m_size) {}
    MessageBytes(MessageBytes&& other) noexcept : m_store(std::move(other.m_store)), m_size(other.m_size)
    {
        other.m_store.clear();
        other.m_size = 0;
    }
    MessageBytes(const std::vector<unsigned char>& bytes) : m_store(bytes), m_size(bytes.size()) {}
    MessageBytes(std::vector<unsigned char>&& bytes) { *this = std::move(bytes); }
    MessageBytes(std::initializer_list<unsigned char> bytes) : m_store(bytes), m_size(bytes.size()) {}

    MessageBytes& operator=(const MessageBytes& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    MessageBytes& operator=(MessageBytes&& other) noexcept
    {
        if (this != &other)
        {
            m_store = std::move(other.m_store);
            m_size = other.m_size;
            other.m_store.clear();
            other.m_size = 0;
        }
        return *this;
    }
    MessageBytes& operator=(const std::vector<unsigned char>& bytes)
    {
        assign(bytes.begin(), bytes.end());
        return *this;
    }
    // Takes the vector's storage, its spare capacity included.
    MessageBytes& operator=(std::vector<unsigned char>&& bytes)
    {
        m_size = bytes.size();
        m_store = std::move(bytes);
        m_store.resize(m_store.capacity());
        return *this;
    }
    MessageBytes& operator=(std::initializer_list<unsigned char> bytes)
    {
        assign(bytes.begin(), bytes.end());
        return *this;
    }

    // A copy of the bytes; from a temporary the storage moves along.
    operator std::vector<unsigned char>() const& { return std::vector<unsigned char>(begin(), end()); }
    operator std::vector<unsigned char>() &&
    {
        m_store.resize(m_size);
        m_size = 0;
        return std::move(m_store);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_store.size(); }
    unsigned char* data() { return m_store.data(); }
    const unsigned char* data() const { return m_store.data(); }
    unsigned char* begin() { return m_store.data(); }
    unsigned char* end() { return m_store.data() + m_size; }
    const unsigned char* begin() const { return m_store.data(); }
    const unsigned char* end() const { return m_store.data() + m_size; }
    const unsigned char* cbegin() const { return begin(); }
    const unsigned char* cend() const { return end(); }
    unsigned char& operator[](size_t i) { return m_store[i]; }
    const unsigned char& operator[](size_t i) const { return m_store[i]; }
    unsigned char& front() { return m_store[0]; }
    const unsigned char& front() const { return m_store[0]; }
    unsigned char& back() { return m_store[m_size - 1]; }
    const unsigned char& back() const { return m_store[m_size - 1]; }

    void clear() { m_size = 0; }
    void reserve(size_t n)
    {
        if (n > m_store.size())
            m_store.resize(n);
    }
    void resize(size_t n, unsigned char value = 0)
    {
        if (n > m_size)
        {
            if (n > m_store.size())
                Grow(n);
            std::memset(m_store.data() + m_size, value, n - m_size);
        }
        m_size = n;
    }
    void push_back(unsigned char value)
    {
        if (m_size == m_store.size())
            Grow(m_size + 1);
        m_store[m_size++] = value;
    }
    void pop_back() { --m_size; }

    template <class It> void assign(It first, It last)
    {
        const size_t n = static_cast<size_t>(std::distance(first, last));
        if (n > m_store.size())
            m_store.resize(n);
        std::copy(first, last, m_store.data());
        m_size = n;
    }
    void assign(size_t n, unsigned char value)
    {
        if (n > m_store.size())
            m_store.resize(n);
        std::memset(m_store.data(), value, n);
        m_size = n;
    }
    // Inserts [first, last) (not from this object) before at; returns where the first landed.
    template <class It> unsigned char* insert(const unsigned char* at, It first, It last)
    {
        const size_t offset = static_cast<size_t>(at - m_store.data());
        const size_t n = static_cast<size_t>(std::distance(first, last));
        if (m_size + n > m_store.size())
            Grow(m_size + n);
        unsigned char* p = m_store.data() + offset;
        std::memmove(p + n, p, m_size - offset);
        std::copy(first, last, p);
        m_size += n;
        return p;
    }
    unsigned char* insert(const unsigned char* at, unsigned char value) { return insert(at, &value, &value + 1); }
    unsigned char* erase(const unsigned char* first, const unsigned char* last)
    {
        unsigned char* p = m_store.data() + (first - m_store.data());
        const size_t n = static_cast<size_t>(last - first);
        std::memmove(p, p + n, static_cast<size_t>(end() - p) - n);
        m_size -= n;
        return p;
    }
    void swap(MessageBytes& other) noexcept
    {
        m_store.swap(other.m_store);
        std::swap(m_size, other.m_size);
    }

    // The bit writer's end: at least room bytes writable from the current end on (their values are
    // unspecified), and the end set by hand once written.
    void EnsureRoom(size_t room)
    {
        if (m_store.size() - m_size < room)
            Grow(m_size + room);
    }
    void SetSizeWritten(size_t n) { m_size = n; }

    friend bool operator==(const MessageBytes& a, const MessageBytes& b)
    {
        return a.m_size == b.m_size && (a.m_size == 0 || std::memcmp(a.data(), b.data(), a.m_size) == 0);
    }
    friend bool operator==(const MessageBytes& a, const std::vector<unsigned char>& b)
    {
        return a.m_size == b.size() && (a.m_size == 0 || std::memcmp(a.data(), b.data(), a.m_size) == 0);
    }

private:
    // Doubles, as the vector's own growth would, and at least to n.
    void Grow(size_t n) { m_store.resize(std::max(n, 2 * m_store.size() + 64)); }

    std::vector<unsigned char> m_store; // every byte allocated and initialised; size() is its capacity
    uint32_t m_size = 0; // not a size_t, which a 64-bit word store into the bytes could change
};
