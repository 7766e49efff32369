// Deriving the cumulative distance limits of the threshold sets from measurements: the
// running distance of a character to the nearest template of its own class, after each
// feature in the order the nibble and kind-5 classifiers add them up, for characters
// that no template was made from. A limit lets through all but the farthest few.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "databuild/data_files.h"
#include "databuild/kind_features.h"

namespace qxdata {

// Running distances after features 0 .. 106 (entries below the first feature stay 0),
// and what the index search needs: the key distance scaled the way the range is.
struct RunningCurve {
    std::array<uint16_t, 107> after{};
    uint16_t indexWidth = 0;   // the smallest range width that reaches the template's key
    uint8_t subKeyGap = 0;     // |feature 6 of the character - of the template| (nibble classifier)
};

// The curve of a character against one template of the nibble classifier (features 5 to
// 106 of the packed vector against the template's stored values).
RunningCurve nibbleCurve(const KindLayout& layout, const KindFeatures& character, const KindFeatures& templ);
// The same for the kind-5 classifier, whose distance doubles after feature 64.
RunningCurve kind5Curve(const KindFeatures& character, const KindFeatures& templ);
// The total distance the classifier ranks by.
int curveTotal(const RunningCurve& c);

// A threshold set from right readings' curves: each limit the given quantile of the
// distances after that feature, never below the previous limit, stored the way the set
// is read (four times the limit for the nibble classifier, which divides by four).
ThresholdSet nibbleLimits(const std::vector<RunningCurve>& right, double quantile);
ThresholdSet kind5Limits(const std::vector<RunningCurve>& right, double quantile);

}  // namespace qxdata
