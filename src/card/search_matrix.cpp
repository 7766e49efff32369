// Allocation of the search matrices and their integral image.
#include "card/search_matrix.h"

#include "base/log.h"
#include "base/memory.h"

namespace qx {

// Starts from a null record so that CreateMatrix makes the record and its cells together; the
// returned pointer owns both and hands them to FreeMatrix through MatrixDeleter.
MatrixPtr newMatrix(int rows, int cols) {
    MatrixRecord* matrix = nullptr;
    if (!CreateMatrix(&matrix, rows, cols)) return nullptr;
    return MatrixPtr(matrix);
}

int CreateMatrix(MatrixRecord** record, int rows, int cols) {
    if (!record) return 0;
    if (rows <= 0 || cols <= 0) {
        LOG_Printf("\n CreateMatrix ERROR\n");
        return 0;
    }
    const bool ownRecord = *record == nullptr;
    MatrixRecord* matrix = ownRecord ? MEM_New<MatrixRecord>() : *record;
    int* cells = matrix ? MEM_New<int>(static_cast<long>(rows) * cols) : nullptr;
    if (!cells) {
        // Only a record made here is given back; one passed in stays with its caller, its fields
        // untouched.
        if (ownRecord) MEM_Free(matrix);
        LOG_Printf("\nCreateMatrix ERROR\n");
        return 0;
    }
    matrix->data = cells;
    matrix->rows = rows;
    matrix->cols = cols;
    *record = matrix;
    return 1;
}

int FreeMatrix(MatrixRecord* record) {
    if (!record) {
        LOG_Printf("\n FreeMatrix ERROR\n");
        return 0;
    }
    MEM_Free(record->data);
    MEM_Free(record);
    return 1;
}

// Each cell needs its upper, left and upper-left neighbours done first, hence the zero borders and
// the row order. For a 2 x 2 source of ones, target[2][2] = 2 + 2 - 1 + 1 = 4.
void MAT_IntegralImage(const MatrixRecord& source, MatrixRecord& target) {
    for (int x = 0; x < target.cols; ++x) target.at(0, x) = 0;
    for (int y = 1; y < target.rows; ++y) {
        target.at(y, 0) = 0;
        for (int x = 1; x < target.cols; ++x)
            target.at(y, x) = target.at(y - 1, x) + target.at(y, x - 1) - target.at(y - 1, x - 1) +
                              source.at(y - 1, x - 1);
    }
}

}  // namespace qx
