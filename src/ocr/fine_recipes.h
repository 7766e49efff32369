// The distance recipes of the staged Chinese classifiers: how one template of kinds 6
// to 11 is compared with the character's packed vector. The fine stage over the main
// templates and the re-scoring kernels of the shortlist stages use the same recipes
// with slightly different limits.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace qx {

enum class Recipe {
    Graded,      // 4-bit features with cumulative limits, then the bit bytes
    SplitSum,    // 4-bit features summed in three parts, then the bit bytes
    FieldBytes8, // kind 8: 3-3-2 field distances with cumulative limits
    FieldBytes9, // kind 9
    FieldBytes10,// kind 10
    Solid8,      // kind 8 with solid ink: plain feature values against template fields
    Solid9,      // kind 9 with solid ink
};

// What a recipe needs besides the two vectors.
struct RecipeContext {
    int kind = 0;
    const uint8_t* bitCounts = nullptr;
    const uint8_t* fieldDistance = nullptr;  // 256 x 256, the 3-3-2 field distance
    // The cumulative limits: limits[k - 5] bounds the running distance after feature k
    // (FieldBytes recipes: limits[i] after their i-th limit check).
    const int32_t* limits = nullptr;
    bool kernel = false;           // the re-scoring kernel's variant of the recipe
    bool exactSixth = false;       // graded: features 5 and 6 must match (language 8)
};

// The template's total distance D, or kRejectedDistance when a limit rejects it. `head`
// is the feature-5 term of the graded recipe, taken by the caller. A plain number comes
// back in a register; recipeDistance below gives it as an optional in the caller.
constexpr int kRejectedDistance = std::numeric_limits<int>::min();
int recipeDistanceOrRejected(Recipe recipe, const RecipeContext& context, const uint8_t* f, const uint8_t* t, int head);

// The template's total distance D, or nothing when a limit rejects it.
inline std::optional<int> recipeDistance(Recipe recipe, const RecipeContext& context, const uint8_t* f,
                                         const uint8_t* t, int head) {
    const int distance = recipeDistanceOrRejected(recipe, context, f, t, head);
    if (distance == kRejectedDistance) return std::nullopt;
    return distance;
}
// The recipe's score for a total, within 0 to 1000.
int recipeScore(Recipe recipe, int kind, int distance);
// A template is inserted only with a score above this.
int recipeMinimumScore(Recipe recipe);

}  // namespace qx
