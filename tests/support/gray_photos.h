// Sample photographs loaded as gray pictures, for tests that hold two forms of a routine
// together on real print.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gbk.h"
#include "image/image_loader.h"
#include "image/image_record.h"
#include "image/kind_convert.h"

namespace qxtest {

struct GrayPhoto {
    std::string file;
    qx::ImagePtr picture;
};

// The first count sample photographs as gray pictures; one that does not load or
// convert fails the running test and is left out. Empty when the samples are absent.
inline std::vector<GrayPhoto> grayPhotos(size_t count) {
    std::vector<GrayPhoto> photos;
    for (const std::string& file : samplePhotos(count)) {
        qx::ImagePtr picture(qx::loadImageFile(file.c_str()));
        if (!picture || !qx::IMG_ColorToGray(picture.get())) {
            ADD_FAILURE() << "no gray picture of " << file;
            continue;
        }
        photos.push_back({file, std::move(picture)});
    }
    return photos;
}

}  // namespace qxtest
