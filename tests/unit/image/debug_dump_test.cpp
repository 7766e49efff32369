/*
 * Covers the debugging aids: rectangle frames drawn into images, frames for the leaves of a region
 * tree, and dumps of images to text files and of trees to bitmap files. The frame tests work in
 * memory. The dump tests run in a fixture that enters a temporary folder, because dumps go to a
 * path relative to the working folder. An image whose tag points to an engine context takes its
 * file number from that engine's counter and reports failures there; an untagged image gets a file
 * name without a number.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "drawn.h"
#include "base/errors.h"
#include "engine/engine_records.h"
#include "image/bmp_file.h"
#include "image/debug_dump.h"
#include "image/block_tree.h"

using namespace qx;
namespace fs = std::filesystem;

namespace {

// The picture of a gray image: '#' for black (0), '.' for anything else.
drawn::Picture grayPicture(const TMastImage& image) {
    drawn::Picture rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) row += image.rows[y][x] == 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

ImageRect rect(int left, int top, int right, int bottom) {
    // The casts are needed because braces do not accept an int for a 16-bit field.
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

}  // namespace

TEST(RectFrame, IsCutToTheImageOnGrayPixels) {
    ImagePtr image = drawn::make(10, 6, QX_IMAGE_GRAY, 255);
    // The rectangle is cut first and its frame drawn afterwards, so the cut sides at column 0 and
    // row 0 get a line of their own.
    const ImageRect frame = rect(-5, -5, 3, 3);
    EXPECT_EQ(IMG_DrawRectFrame(image.get(), &frame), 1);
    EXPECT_EQ(grayPicture(*image), (drawn::Picture{
                                        "####......",
                                        "#..#......",
                                        "#..#......",
                                        "####......",
                                        "..........",
                                        "..........",
                                    }));
}

TEST(RectFrame, SetsBitsOfPackedRowsPastTheLastColumn) {
    // 12 pixels wide: the second byte of each row holds pixels 8..11 and four pad bits.
    ImagePtr image = drawn::make(12, 5, QX_IMAGE_PACKED);
    // The right side of 40 is cut to column 11, the lowest used bit of the second byte. The middle
    // row therefore holds 0x10 there, and the four pad bits stay clear.
    const ImageRect frame = rect(6, 1, 40, 3);
    IMG_DrawRectFrame(image.get(), &frame);
    EXPECT_EQ(drawn::picture(*image), (drawn::Picture{
                                          "............",
                                          "......######",
                                          "......#....#",
                                          "......######",
                                          "............",
                                      }));
    EXPECT_EQ(image->rows[1][0], 0x03);  // pixels 6 and 7
    EXPECT_EQ(image->rows[1][1], 0xf0);
    EXPECT_EQ(image->rows[2][1], 0x10);
}

TEST(RectFrame, ByteBinaryAndColourInk) {
    ImagePtr binary = drawn::make(3, 3, QX_IMAGE_BINARY);
    ImagePtr colour = drawn::make(3, 3, QX_IMAGE_COLOR, 200);
    const ImageRect frame = rect(1, 0, 1, 2);  // one column
    IMG_DrawRectFrame(binary.get(), &frame);
    IMG_DrawRectFrame(colour.get(), &frame);
    EXPECT_EQ(drawn::picture(*binary), (drawn::Picture{".#.", ".#.", ".#."}));
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(binary->rows[y][1], 1);
        // Here c / 3 is the pixel, so bytes 3 to 5 are the middle one. Ink is 0 in all three
        // colour samples but 1 in a byte-binary image.
        for (int c = 0; c < 9; ++c) EXPECT_EQ(colour->rows[y][c], (c / 3 == 1) ? 0 : 200) << y << " " << c;
    }
}

TEST(RectFrame, EmptyOrOutsideRectanglesDrawNothing) {
    // The first has its left past its right and the second its top past its bottom, and these draw
    // nothing. The third is the one with a negative right side.
    for (const ImageRect frame : {rect(5, 1, 4, 3), rect(1, 3, 3, 2), rect(-9, -9, -1, -1)}) {
        ImagePtr image = drawn::make(6, 4, QX_IMAGE_GRAY, 255);
        IMG_DrawRectFrame(image.get(), &frame);
        // Wholly above-left is cut to the corner pixel.
        const bool corner = frame.right < 0;
        EXPECT_EQ(image->rows[0][0], corner ? 0 : 255);
        int black = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) black += image->rows[y][x] == 0;
        EXPECT_EQ(black, corner ? 1 : 0);
    }
    EXPECT_EQ(IMG_DrawRectFrame(nullptr, nullptr), 0);
}

TEST(RegionTree, FramesLeavesInPixelsOrByteCells) {
    // The numbers are left, top, width and height, unlike those of rect() above. The second leaf
    // (1, 2, 2, 3) covers columns 1 and 2 and rows 2 to 4. The root gets no frame of its own.
    LytBlock* root = RGN_NewNode(0, 0, 3, 5, kBlockPageRoot);
    // The child slots are sized before they are filled, and the count is set separately.
    RGN_ResizeChildren(root, 2, 0);
    root->childCount = 2;
    root->children[0] = RGN_NewNode(0, 0, 1, 2, kBlockOrdinary);
    root->children[1] = RGN_NewNode(1, 2, 2, 3, kBlockOrdinary);

    ImagePtr pixels = drawn::make(24, 5, QX_IMAGE_BINARY);
    IMG_DrawRegionTree(pixels.get(), root, 0);
    EXPECT_EQ(drawn::picture(*pixels), (drawn::Picture{
                                           "#.......................",
                                           "#.......................",
                                           ".##.....................",
                                           ".##.....................",
                                           ".##.....................",
                                       }));
    ImagePtr cells = drawn::make(24, 5, QX_IMAGE_PACKED);
    // With 1 as the last argument the horizontal numbers count bytes: the second leaf starts at
    // pixel 8 and is 16 pixels wide, while its rows stay as they were.
    IMG_DrawRegionTree(cells.get(), root, 1);
    EXPECT_EQ(drawn::picture(*cells), (drawn::Picture{
                                          "########................",
                                          "########................",
                                          "........################",
                                          "........#..............#",
                                          "........################",
                                      }));
    RGN_Free(root);
}

// Dumps go to "./dbglog/" under the working folder: each test runs in a fresh
// temporary folder that it removes again.
class DumpFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the working folder changes, since TearDown returns to it.
        home_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "dumpXXXXXX").string();
        // mkdtemp replaces the six X characters inside the string itself, so pattern holds the
        // real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        fs::current_path(scratch_);
        fs::create_directory("dbglog");
        ENG_InitContext(&engine_->context);
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would be left in a working folder
        // that no longer exists.
        fs::current_path(home_);
        fs::remove_all(scratch_);
        std::free(engine_);
    }
    // Returns the bytes as stored, carriage returns included. A file that cannot be opened reads
    // as an empty string, so a missing dump shows up as a failed comparison.
    static std::string read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    EngineContext* engine() { return &engine_->context; }

    fs::path home_, scratch_;
    // The block is sized by QX_HANDLE_BLOCK_SIZE instead of the size of the struct, and it starts
    // zeroed. It comes from calloc, so TearDown releases it with free and no destructor runs.
    EngineHandle* engine_ = static_cast<EngineHandle*>(std::calloc(1, QX_HANDLE_BLOCK_SIZE));
};

TEST_F(DumpFolder, PlainAndValueTextOfSmallImages) {
    ImagePtr binary = drawn::binary({"....", ".#..", "...#"});
    ASSERT_EQ(DBG_DumpImage(binary.get(), "plain", kDumpPlain), 1);
    // Ink is '*'. Blank pixels are '.' on the outer rows and columns and a space inside, which is
    // why the middle row reads dot, star, space, dot.
    EXPECT_EQ(read("dbglog/tmp_plain"), "\nMastImage 4 x 3\r\n....\r\n.* .\r\n...*\r\n");

    ImagePtr packed = drawn::binary({"#..", "..#"}, QX_IMAGE_PACKED);
    ASSERT_EQ(DBG_DumpImage(packed.get(), "packed", 1), 1);
    EXPECT_EQ(read("dbglog/tmp_packed"), "\nBMPImage 3 x 2\r\n1  \r\n  1\r\n");

    ImagePtr gray = drawn::make(3, 3, QX_IMAGE_GRAY, 0);
    gray->rows[0][0] = 255;
    gray->rows[1][1] = 7;
    ASSERT_EQ(DBG_DumpImage(gray.get(), "gray", 1), 1);
    EXPECT_EQ(read("dbglog/tmp_gray"),
              "\nMastImage 3 x 3\r\n 255   0   0\r\n   0   7   0\r\n   0   0   0\r\n");
    gray->rows[1][1] = 0;
    ASSERT_EQ(DBG_DumpImage(gray.get(), "blank", 1), 1);
    // The heading takes 18 bytes and each row 14, so the second row starts at 32. Its middle 0 is
    // left as four spaces, while zeros on the border are printed.
    EXPECT_EQ(read("dbglog/tmp_blank").substr(32, 14), "   0       0\r\n");
}

TEST_F(DumpFolder, WideImagesRunOneColumnALineFromTheBottomUp) {
    ImagePtr image = drawn::make(200, 100, QX_IMAGE_BINARY);
    image->rows[99][0] = 1;  // bottom left
    image->rows[0][1] = 1;   // top of the second column
    // Each text line is one image column read from the bottom, so the bottom-left pixel is the
    // first character of the first line and (1, 0) the last character of the second.
    ASSERT_EQ(DBG_DumpImage(image.get(), "wide", kDumpPlain), 1);
    std::istringstream text(read("dbglog/tmp_wide"));
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "");
    std::getline(text, line);
    EXPECT_EQ(line, "MastImage 200 x 100\r");
    int lines = 0;
    while (std::getline(text, line)) {
        ASSERT_EQ(line.size(), 101u) << lines;  // 100 pixels and the carriage return
        if (lines == 0) EXPECT_EQ(line, "*" + std::string(99, '.') + "\r");
        if (lines == 1) EXPECT_EQ(line, "." + std::string(98, ' ') + "*\r");
        ++lines;
    }
    EXPECT_EQ(lines, 200);

    // 150 pixels wide stays one row a line.
    ImagePtr narrower = drawn::make(150, 100, QX_IMAGE_BINARY);
    ASSERT_EQ(DBG_DumpImage(narrower.get(), "rows", kDumpPlain), 1);
    // Each of the 100 rows takes 150 characters and a two-byte line end, 152 in all.
    EXPECT_EQ(read("dbglog/tmp_rows").size(), std::string("\nMastImage 150 x 100\r\n").size() + 100 * 152);
}

TEST_F(DumpFolder, TaggedImagesAreNumberedByTheEngineCounter) {
    ImagePtr image = drawn::binary({"#"});
    image->tag = engine();
    // The number is used as it stands, padded to four digits, and raised after the dump: 7 names
    // the file and 8 is left for the next one.
    engine_->errorStorage.dumpCounter = 7;
    ASSERT_EQ(DBG_DumpImage(image.get(), "step", kDumpPlain), 1);
    EXPECT_TRUE(fs::exists("dbglog/tmp_0007_step"));
    EXPECT_EQ(engine_->errorStorage.dumpCounter, 8);
}

TEST_F(DumpFolder, RefusalsWriteNothing) {
    ImagePtr colour = drawn::make(2, 2, QX_IMAGE_COLOR);
    ImagePtr binary = drawn::binary({"#"});
    EXPECT_EQ(DBG_DumpImage(nullptr, "none", kDumpPlain), 0);
    EXPECT_EQ(DBG_DumpImage(colour.get(), "colour", kDumpPlain), 0);
    // A name containing a slash, an empty one and a null one are all refused before a file
    // appears. The cast gives the null the same type as the other names, which the list needs.
    for (const char* name : {"../escape", "sub/name", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(DBG_DumpImage(binary.get(), name, kDumpPlain), 0) << (name ? name : "null");
    EXPECT_TRUE(fs::is_empty("dbglog"));
    EXPECT_FALSE(fs::exists("escape"));
}

TEST_F(DumpFolder, MissingFolderReportsAWriteError) {
    fs::remove("dbglog");
    ImagePtr image = drawn::binary({"#"});
    image->tag = engine();
    engine_->errorStorage.dumpCounter = 3;
    EXPECT_EQ(DBG_DumpImage(image.get(), "lost", kDumpPlain), 0);
    EXPECT_EQ(ERR_GetLastError(engine(), 0, nullptr, 0), static_cast<uint32_t>(kErrWriteFile));
    EXPECT_STREQ(engine_->errorStorage.block.detail, "./dbglog/tmp_0003_lost");
    // A failed dump does not use up its number: the path in the error detail says 0003, and the
    // counter still stands at 3.
    EXPECT_EQ(engine_->errorStorage.dumpCounter, 3);
}

TEST_F(DumpFolder, RegionTreeOfAPageCountedInBytes) {
    // A packed page of 16 pixels whose width counts its 2 bytes, as layout keeps it;
    // 12 rows, so that the file is not taken for a truncated one.
    ImagePtr page = drawn::make(16, 12, QX_IMAGE_PACKED);
    page->width = 2;
    // Left and width count bytes here, so this leaf covers pixels 8 to 15 of rows 1 to 3. The
    // written file must come out 16 pixels wide although the page says 2.
    LytBlock* leaf = RGN_NewNode(1, 1, 1, 3, kBlockOrdinary);
    const std::string path = (scratch_ / "tree.bmp").string();
    ASSERT_EQ(DBG_DumpRegionTree(page.get(), leaf, path.c_str(), kTreeBoth), 1);
    EXPECT_EQ(page->width, 2);
    EXPECT_EQ(drawn::picture(*page)[1], "..");  // the page itself is not drawn on
    TMastImage* loaded = nullptr;
    ASSERT_EQ(BMP_LoadFile(&loaded, path.c_str(), nullptr), 1);
    // The loader returns a bare pointer, so it gets an owner before the comparison.
    ImagePtr written(loaded);
    EXPECT_EQ(drawn::picture(*written), (drawn::Picture{
                                            "................",
                                            "........########",
                                            "........#......#",
                                            "........########",
                                            "................",
                                            "................",
                                            "................",
                                            "................",
                                            "................",
                                            "................",
                                            "................",
                                            "................",
                                        }));
    RGN_Free(leaf);
    EXPECT_EQ(DBG_DumpRegionTree(nullptr, leaf, "x.bmp", 0), 0);
}
