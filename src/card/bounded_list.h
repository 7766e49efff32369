// A list of at most N records kept in place: the card searches hold their lines,
// blobs and candidates in fixed stores and drop what does not fit.
#pragma once

#include <array>

namespace qx {

template <class T, int N>
struct BoundedList {
    std::array<T, N> items{};
    int count = 0;

    static constexpr int capacity() { return N; }
    bool full() const { return count >= N; }
    // Appends the record; false, and nothing stored, when the list is full.
    bool add(const T& item) {
        if (full()) return false;
        items[count++] = item;
        return true;
    }
    void clear() { count = 0; }
    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
    T* begin() { return items.data(); }
    T* end() { return items.data() + count; }
    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + count; }
};

}  // namespace qx
