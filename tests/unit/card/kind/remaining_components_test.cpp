// The noise filters label a card once and drop what they erased: what is left must be
// the list a fresh labelling of the image gives, and the whole chain must leave the image
// the filters leave when each labels afresh.
#include "card/remaining_components.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/memory.h"
#include "card/card_kind.h"
#include "card/ink_copy.h"
#include "card/noise_removal.h"
#include "gbk.h"
#include "image/image_crop.h"
#include "image/image_loader.h"
#include "image/image_record.h"

namespace {

using qx::ComponentEntry;
using qx::ComponentList;
using qx::ImagePtr;
using qx::InkRaster;
using qx::RemainingComponents;

ImagePtr blankBytes(int width, int height) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_GRAY, 0, nullptr);
    return ImagePtr(image);
}

bool sameBytes(const TMastImage& a, const TMastImage& b) {
    if (a.width != b.width || a.height != b.height || a.flags != b.flags) return false;
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.rows[y], b.rows[y], static_cast<size_t>(qx::IMG_RowBytes(&a))) != 0) return false;
    return true;
}

void expectSameList(const ComponentList& left, const ComponentList& fresh, const std::string& where) {
    ASSERT_EQ(left.count(), fresh.count()) << where;
    for (int i = 0; i < fresh.count(); ++i) {
        const ComponentEntry& a = left.entries[i];
        const ComponentEntry& b = fresh.entries[i];
        ASSERT_EQ(a.count, b.count) << where << " entry " << i;
        EXPECT_TRUE(a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1) << where << " entry " << i;
        EXPECT_TRUE(a.width == b.width && a.height == b.height && a.removed == b.removed && a.mark == b.mark)
            << where << " entry " << i;
        for (uint32_t k = 0; k < b.count; ++k)
            ASSERT_TRUE(a.points[k].x == b.points[k].x && a.points[k].y == b.points[k].y)
                << where << " entry " << i << " point " << k;
    }
}

// Byte-binary copies: an ink copy has the bytes of one but keeps the gray kind, which
// the noise filters leave alone.
std::vector<ImagePtr> inkCopiesOfPhotographs(size_t count) {
    std::vector<ImagePtr> copies;
    for (const std::string& file : qxtest::samplePhotos(count)) {
        ImagePtr picture(qx::loadImageFile(file.c_str()));
        if (!picture) continue;
        ImagePtr copy = qx::inkCopyOf(*picture);
        if (copy) qx::IMG_SetKindByteBinary(copy.get());
        copies.push_back(std::move(copy));
    }
    return copies;
}

// A 6x6 block and single pixels two apart: with the block erased, every component left
// is one pixel, more than half the ink, and a labelling gives no list.
TEST(RemainingComponents, SinglePixelsLeftGiveNoListLikeAFreshLabelling) {
    ImagePtr image = blankBytes(40, 20);
    ASSERT_TRUE(image);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) image->rows[y][x] = 1;
    for (int x = 10; x < 40; x += 2) image->rows[15][x] = 1;
    const InkRaster raster = InkRaster::of(*image);
    RemainingComponents components;
    ComponentList* first = components.of(raster);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->count(), 16);
    qx::SEG_EraseComponent(&first->entries[0], raster.rows);
    EXPECT_EQ(components.of(raster), nullptr);
    EXPECT_EQ(qx::componentsOf(raster), nullptr);
}

// Erasing every third component and every large one, twice over, on card photographs.
TEST(RemainingComponents, WhatIsLeftIsTheFreshLabellingOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<ImagePtr> copies = inkCopiesOfPhotographs(4);
    if (copies.empty()) GTEST_SKIP() << "no photographs";
    for (size_t c = 0; c < copies.size(); ++c) {
        ASSERT_TRUE(copies[c]);
        const InkRaster raster = InkRaster::of(*copies[c]);
        RemainingComponents components;
        for (int round = 0; round < 3; ++round) {
            ComponentList* list = components.of(raster);
            ASSERT_TRUE(list) << "photograph " << c << " round " << round;
            if (round > 0) {
                ImagePtr again(qx::IMG_Crop(copies[c].get(), nullptr));
                ASSERT_TRUE(again);
                const qx::ComponentsPtr fresh = qx::componentsOf(InkRaster::of(*again));
                ASSERT_TRUE(fresh);
                expectSameList(*list, *fresh, "photograph " + std::to_string(c) + " round " + std::to_string(round));
            }
            for (int i = round; i < list->count(); i += 3) qx::SEG_EraseComponent(&list->entries[i], raster.rows);
            for (ComponentEntry& e : list->entries)
                if (e.count > 400) qx::SEG_EraseComponent(&e, raster.rows);
        }
    }
}

TEST(NoiseRemoval, SharedComponentsLeaveTheImageOfFreshOnesOnPhotographs) {
    QX_REQUIRE_SHARED();
    const std::vector<ImagePtr> copies = inkCopiesOfPhotographs(6);
    if (copies.empty()) GTEST_SKIP() << "no photographs";
    const int kinds[] = {qx::kCardFront, qx::kCardBack, qx::kCardTemporary, qx::kCardZone, qx::kCardUnknown};
    for (size_t c = 0; c < copies.size(); ++c)
        for (int kind : kinds) {
            ASSERT_TRUE(copies[c]);
            ImagePtr shared(qx::IMG_Crop(copies[c].get(), nullptr));
            ImagePtr fresh(qx::IMG_Crop(copies[c].get(), nullptr));
            ASSERT_TRUE(shared && fresh);
            EXPECT_EQ(qx::IMG_RemoveNoise(shared.get(), kind), 1);
            EXPECT_EQ(qx::IMG_RemoveNoiseFresh(fresh.get(), kind), 1);
            EXPECT_FALSE(sameBytes(*shared, *copies[c])) << "nothing erased on photograph " << c << " kind " << kind;
            EXPECT_TRUE(sameBytes(*shared, *fresh)) << "photograph " << c << " kind " << kind;
        }
}

// A filter whose memory runs out erases nothing and the chain goes on; wherever that
// happens, the shared components must leave the image the fresh ones leave.
TEST(NoiseRemoval, SharedComponentsLeaveTheImageOfFreshOnesWhenMemoryRunsOut) {
    QX_REQUIRE_SHARED();
    const std::vector<ImagePtr> copies = inkCopiesOfPhotographs(1);
    if (copies.empty()) GTEST_SKIP() << "no photographs";
    ASSERT_TRUE(copies[0]);
    for (int kind : {qx::kCardFront, qx::kCardZone, qx::kCardUnknown}) {
        ImagePtr counted(qx::IMG_Crop(copies[0].get(), nullptr));
        ASSERT_TRUE(counted);
        qx::MEM_FailAllocationsFrom(std::numeric_limits<long>::max());
        qx::IMG_RemoveNoiseFresh(counted.get(), kind);
        const long allocations = qx::MEM_AllocationsCounted();
        qx::MEM_FailAllocationsFrom(0);
        ASSERT_GT(allocations, 0) << "kind " << kind;
        for (long failing = 1; failing <= allocations; ++failing) {
            ImagePtr shared(qx::IMG_Crop(copies[0].get(), nullptr));
            ImagePtr fresh(qx::IMG_Crop(copies[0].get(), nullptr));
            ASSERT_TRUE(shared && fresh);
            qx::MEM_FailAllocationsFrom(failing);
            qx::IMG_RemoveNoise(shared.get(), kind);
            qx::MEM_FailAllocationsFrom(failing);
            qx::IMG_RemoveNoiseFresh(fresh.get(), kind);
            qx::MEM_FailAllocationsFrom(0);
            EXPECT_TRUE(sameBytes(*shared, *fresh)) << "kind " << kind << " failing from " << failing;
        }
    }
}

}  // namespace
