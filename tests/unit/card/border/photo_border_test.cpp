// The document border on the shared camera pictures of cards on a table: all four
// corners within 2.5 % of the picture's width of the recorded ones.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gbk.h"
#include "qxbcr.h"

namespace {

// Corners are x, y pairs in the order top left, top right, bottom left, bottom right, the order in
// which the test lays out its own result.
struct Truth {
    std::string file;
    int corners[8];
};

// The rows of the photo group: file, group, kind, turn, corners, fields...
std::vector<Truth> photoTruth(const std::string& folder) {
    std::vector<Truth> rows;
    std::ifstream in(folder + "/truth.tsv");
    std::string line;
    // The first line is read and dropped, so it never becomes a row. If the file cannot be opened,
    // both reads fail and the result is empty.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        // The size test comes first, so that fields[1] and fields[4] are read only when they
        // exist.
        if (fields.size() < 5 || fields[1] != "photo" || fields[4].empty()) continue;
        Truth t{fields[0], {}};
        std::stringstream numbers(fields[4]);
        // Numbers missing at the end of the field leave their corners at 0.
        for (int& v : t.corners) numbers >> v;
        rows.push_back(t);
    }
    return rows;
}

}  // namespace

TEST(PhotoBorders, CornersWithinTwoAndAHalfPerCentOnNinetyFivePerCent) {
    QX_REQUIRE_SHARED();
    const std::string folder = qxtest::sharedDir() + "/cards";
    const std::vector<Truth> truth = photoTruth(folder);
    // With no rows the final check would compare 0 with 0 and pass without testing a picture.
    ASSERT_FALSE(truth.empty());
    int good = 0;
    for (const Truth& t : truth) {
        TMastImage* image = QX_LoadImageFile((folder + "/" + t.file).c_str());
        ASSERT_NE(image, nullptr) << t.file;
        QX_CardBorder border{};
        const int found = QX_GetFileBorder(image, &border);
        const int got[8] = {border.corners.tlX, border.corners.tlY, border.corners.trX, border.corners.trY,
                            border.corners.blX, border.corners.blY, border.corners.brX, border.corners.brY};
        double worst = 0;
        for (int i = 0; i < 8; i += 2)
            worst = std::max(worst, std::hypot(got[i] - t.corners[i], got[i + 1] - t.corners[i + 1]));
        // A picture 1200 pixels wide allows 30 pixels for its worst corner; a border not found
        // counts as a miss whatever the distance.
        const bool close = found && worst <= 0.025 * image->width;
        good += close;
        if (!close) std::printf("  %s: %s, worst corner %.0f pixels off\n", t.file.c_str(), found ? "found" : "none", worst);
        QX_freeImage(nullptr, &image);
    }
    std::printf("  borders within 2.5 %% of the width: %d of %zu pictures\n", good, truth.size());
    // Multiplying both sides avoids integer division: of 20 pictures 19 must be good, as 1900 >=
    // 1900.
    EXPECT_GE(100 * good, 95 * static_cast<int>(truth.size()));
}
