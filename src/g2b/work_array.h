// Zero-filled working arrays of the binarisers. They come from the engine's allocation
// layer, so a binariser that cannot get its memory answers 0 instead of throwing, and
// they are released on every way out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/memory.h"

namespace qx {

template <class T>
class WorkArray {
public:
    WorkArray() = default;
    explicit WorkArray(long count) { reset(count); }
    ~WorkArray() { MEM_Free(data_); }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;

    // Drops the old contents and allocates count zeroed elements; false when that fails.
    bool reset(long count) {
        MEM_Free(data_);
        data_ = count > 0 ? MEM_New<T>(count) : nullptr;
        size_ = data_ ? count : 0;
        return data_ != nullptr;
    }
    explicit operator bool() const { return data_ != nullptr; }
    T& operator[](long i) { return data_[i]; }
    const T& operator[](long i) const { return data_[i]; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    long size() const { return size_; }
    std::span<T> span() { return {data_, static_cast<size_t>(size_)}; }
    std::span<const T> span() const { return {data_, static_cast<size_t>(size_)}; }
    // Through locals: a byte stored through data_ could otherwise be data_ or size_
    // themselves, and the loop could not be one fill.
    void clear() {
        T* const first = data_;
        std::fill(first, first + size_, T{});
    }

private:
    T* data_ = nullptr;
    long size_ = 0;
};

// A rows x cols map of bytes, one per grid cell, stored row by row.
class CellMap {
public:
    bool allocate(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        return cells_.reset(static_cast<long>(rows) * cols);
    }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    uint8_t* row(int r) { return cells_.data() + static_cast<long>(r) * cols_; }
    const uint8_t* row(int r) const { return cells_.data() + static_cast<long>(r) * cols_; }
    uint8_t& at(int r, int c) { return row(r)[c]; }
    uint8_t at(int r, int c) const { return row(r)[c]; }
    void clear() { cells_.clear(); }
    void copyFrom(const CellMap& other) {
        const long n = std::min(cells_.size(), other.cells_.size());
        if (n > 0) std::memcpy(cells_.data(), other.cells_.data(), static_cast<size_t>(n));
    }
    // The sum of the 3 x 3 cells around (r, c); the caller keeps them inside the map.
    int sum3x3(int r, int c) const {
        int sum = 0;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) sum += at(r + i, c + j);
        return sum;
    }

private:
    WorkArray<uint8_t> cells_;
    int rows_ = 0;
    int cols_ = 0;
};

}  // namespace qx
