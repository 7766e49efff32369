// The exception barrier of the C interface: no C++ exception leaves an export.
#pragma once

#include <exception>
#include <new>
#include <utility>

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

}  // namespace qx
