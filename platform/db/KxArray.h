/*
 * Wraps std::vector behind int lengths and int indexes. Storage, search and iteration all forward
 * to the vector, so pointers, references and iterators taken from the array go stale once an
 * append, insert or resize moves its storage. Searching compares with std::find and so needs an
 * operator== on T, while the grow length is only stored and handed back.
 */
#pragma once
#include <algorithm>
#include <vector>

// The host's growable array. A thin layer over std::vector with the host's vocabulary; the grow
// length is kept for callers that set it, the vector decides the real growth.
template <typename T>
class KxArray {
public:
    // The physical length only reserves memory: KxArray(10) still has length 0, and element 0
    // exists only after an append or setLogicalLength().
    explicit KxArray(int physicalLength = 0, int growLength = 8) : m_grow(growLength) {
        if (physicalLength > 0) m_items.reserve(static_cast<size_t>(physicalLength));
    }

    int length() const { return static_cast<int>(m_items.size()); }
    int logicalLength() const { return length(); }
    bool isEmpty() const { return m_items.empty(); }
    int growLength() const { return m_grow; }
    void setGrowLength(int n) { m_grow = n; }
    // Growing adds value-initialized elements, shrinking destroys the tail, and a negative length
    // counts as 0.
    void setLogicalLength(int n) { m_items.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    void setPhysicalLength(int n) { m_items.reserve(static_cast<size_t>(n < 0 ? 0 : n)); }

    T& operator[](int i) { return m_items[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
    // Checked, unlike operator[]: a bad index throws std::out_of_range, and so does a negative
    // one, which the cast turns into a huge size_t.
    T& at(int i) { return m_items.at(static_cast<size_t>(i)); }
    const T& at(int i) const { return m_items.at(static_cast<size_t>(i)); }
    T& first() { return m_items.front(); }
    T& last() { return m_items.back(); }
    const T& first() const { return m_items.front(); }
    const T& last() const { return m_items.back(); }

    int append(const T& v) {
        m_items.push_back(v);
        return length() - 1;
    }
    void append(const KxArray& other) { m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end()); }
    void insertAt(int i, const T& v) { m_items.insert(m_items.begin() + i, v); }
    void removeAt(int i) { m_items.erase(m_items.begin() + i); }
    void removeLast() { m_items.pop_back(); }
    void removeAll() { m_items.clear(); }
    // Drops the first match only: removing 5 from 5, 7, 5 leaves 7, 5.
    bool remove(const T& v) {
        auto it = std::find(m_items.begin(), m_items.end(), v);
        if (it == m_items.end()) return false;
        m_items.erase(it);
        return true;
    }
    bool contains(const T& v) const { return std::find(m_items.begin(), m_items.end(), v) != m_items.end(); }
    // On a miss `index` keeps the caller's value, so test the result before using it.
    bool find(const T& v, int& index) const {
        auto it = std::find(m_items.begin(), m_items.end(), v);
        if (it == m_items.end()) return false;
        index = static_cast<int>(it - m_items.begin());
        return true;
    }
    int findIndex(const T& v) const {
        int i = -1;
        return find(v, i) ? i : -1;
    }
    bool operator==(const KxArray& o) const { return m_items == o.m_items; }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    T* asArrayPtr() { return m_items.data(); }
    const T* asArrayPtr() const { return m_items.data(); }
    std::vector<T>& vec() { return m_items; }
    const std::vector<T>& vec() const { return m_items; }

private:
    std::vector<T> m_items;
    int m_grow;
};
