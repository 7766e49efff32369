// Byte rasters drawn for the layout tests: one byte per cell, ink where it is not 0,
// painted from rectangles or from pictures of '#' and '.'.
#pragma once

#include <string>
#include <vector>

#include "image/block_tree.h"
#include "layout/layout_page.h"

namespace layouttest {

class CellRaster {
public:
    CellRaster(int width, int height)
        : bytes_(static_cast<size_t>(height), std::vector<unsigned char>(static_cast<size_t>(width) + 4, 0)) {
        for (auto& row : bytes_) rows_.push_back(row.data());
    }
    explicit CellRaster(const std::vector<std::string>& picture)
        : CellRaster(static_cast<int>(picture[0].size()), static_cast<int>(picture.size())) {
        for (size_t y = 0; y < picture.size(); ++y)
            for (size_t x = 0; x < picture[y].size(); ++x) bytes_[y][x] = picture[y][x] == '#' ? 0xFF : 0;
    }

    // Fills cells x .. x + w - 1 of rows y .. y + h - 1 with value.
    CellRaster& fill(int x, int y, int w, int h, unsigned char value = 0xFF) {
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) bytes_[r][c] = value;
        return *this;
    }
    unsigned char** rows() { return rows_.data(); }
    int width() const { return static_cast<int>(bytes_[0].size()) - 4; }
    int height() const { return static_cast<int>(bytes_.size()); }
    qx::LayoutPage page(qx::ComponentList* comps = nullptr) {
        return qx::LayoutPage{rows(), width(), height(), nullptr, comps};
    }

private:
    std::vector<std::vector<unsigned char>> bytes_;
    std::vector<unsigned char*> rows_;
};

// Owns a block tree for a test.
struct Tree {
    qx::LytBlock* root;
    explicit Tree(qx::LytBlock* block) : root(block) {}
    ~Tree() { qx::RGN_Free(root); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    qx::LytBlock* operator->() const { return root; }
    qx::LytBlock& child(int i) const { return *root->children[i]; }
};

}  // namespace layouttest
