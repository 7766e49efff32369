// The int matrices of the border search: their allocation and the integral image that
// turns an edge map into constant-time box counts.
#pragma once

#include <memory>

namespace qx {

// The rows x cols ints of a search matrix in row order.
struct MatrixRecord {
    int* data;
    int rows;
    int cols;
    int& at(int r, int c) { return data[r * cols + c]; }
    int at(int r, int c) const { return data[r * cols + c]; }
};

// Allocates zeroed cells (and the record when *record is null); 0 with a message for a
// size that is not positive or without memory.
int CreateMatrix(MatrixRecord** record, int rows, int cols);
// Frees the cells and the record; 0 with a message for a null record.
int FreeMatrix(MatrixRecord* record);
// target (one row and column larger) := the integral image of source: target[y][x] is
// the sum of source over rows < y and columns < x.
void MAT_IntegralImage(const MatrixRecord& source, MatrixRecord& target);

struct MatrixDeleter {
    void operator()(MatrixRecord* matrix) const { FreeMatrix(matrix); }
};
using MatrixPtr = std::unique_ptr<MatrixRecord, MatrixDeleter>;

// A new zeroed matrix, or null (with CreateMatrix's message) when it cannot be made.
MatrixPtr newMatrix(int rows, int cols);

}  // namespace qx
