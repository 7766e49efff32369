// The exception barrier of the C interface: no C++ exception leaves an export, and no
// image record the engine cannot work on enters one.
#pragma once

#include <exception>
#include <new>
#include <utility>

#include "image/image_record.h"
#include "qxbcr.h"

namespace qx {

// Runs body and returns its result; any exception (std::bad_alloc from a container
// growing, or a logic error) turns into the export's failure value.
template <class Result, class Body>
Result guarded(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

// guarded for an export that takes an image record from the host: a record that
// IMG_IsUsableRecord refuses gives the failure value before any stage reads it.
template <class Result, class Body>
Result guardedImage(Result failure, const TMastImage* image, Body&& body) noexcept {
    if (!IMG_IsUsableRecord(image)) return failure;
    return guarded(failure, std::forward<Body>(body));
}

}  // namespace qx
