/*
 * Splits a font list by face name, so that each face lands in exactly one of the two results and
 * keeps its place in the input order.
 */
#include "databuild/build_plan.h"

namespace qxdata {

std::vector<FontFace> BuildPlan::trainingFaces(const std::vector<FontFace>& all) const {
    std::vector<FontFace> out;
    for (const FontFace& f : all)
        if (!heldOut.count(f.name)) out.push_back(f);
    return out;
}

std::vector<FontFace> BuildPlan::heldOutFaces(const std::vector<FontFace>& all) const {
    std::vector<FontFace> out;
    for (const FontFace& f : all)
        if (heldOut.count(f.name)) out.push_back(f);
    return out;
}

}  // namespace qxdata
