// The components a chain of noise filters works on. A filter only erases whole
// components, and erasing a component neither joins nor splits the others: what is left
// of a list is the list a fresh extraction of the image would give, the same components
// in the same order with the same boxes and points. So a chain finds them once and
// drops the erased ones before each next filter instead of labelling the page again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>

#include "base/errors.h"
#include "card/card_raster.h"

namespace qx {

class RemainingComponents {
public:
    enum class Form {
        Fresh,  // every request labels the raster again; kept to check the shared form
        Shared  // labelled once, then what the filters left
    };

    explicit RemainingComponents(Form form = Form::Shared) : form_(form) {}

    // The components of the raster as the filters so far left it; null where an
    // extraction would give none (no ink, a single pixel, more components than half the
    // ink pixels with the same error reported, or no memory).
    ComponentList* of(const InkRaster& raster) {
        if (form_ == Form::Fresh || !found_) {
            found_ = componentsOf(raster);
            sharing_ = false;
            return found_.get();
        }
        return leftOver();
    }

private:
    ComponentList* leftOver() {
        if (!sharing_) {
            // Out of memory the extraction gives no list either.
            try {
                remaining_.entries = found_->entries;
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            sharing_ = true;
        }
        auto& entries = remaining_.entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(), isErased), entries.end());
        long ink = 0;
        for (ComponentEntry& e : entries) {
            e.mark = 0;
            ink += e.count;
        }
        // The extraction's own limits, in its order.
        const std::size_t capacity = static_cast<std::size_t>(ink / 2);
        if (ink == 0 || capacity == 0) return nullptr;
        if (entries.size() > capacity) {
            ERR_Report(nullptr, kErrImageProcess, nullptr, 0, nullptr, 0);
            return nullptr;
        }
        return &remaining_;
    }

    Form form_;
    ComponentsPtr found_;         // owns the points of every list handed out
    ComponentList remaining_;     // borrows found_'s points
    bool sharing_ = false;
};

}  // namespace qx
