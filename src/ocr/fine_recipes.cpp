// The distance recipes of the staged classifiers, one function each. f is the packed
// vector of the character (indexed by packed position), t a template record (its code in
// bytes 0 and 1, its features from byte 2).
#include "ocr/fine_recipes.h"

#include <algorithm>
#include <cstdlib>

#include "ocr/data_format.h"
#include "ocr/distance_kernels.h"
#include "ocr/template_features.h"

namespace qx {
namespace {

using Result = std::optional<int>;
// Returned by groupedBits in place of a total, so its callers test for it before they weight the
// result.
constexpr int kReject = -1;

// Sums of the amounts by which the template lies above (neg) and below or at (pos) the
// character.
struct Signed {
    int neg = 0;
    int pos = 0;
    // Equal values take the else branch and add 0, so both sums only grow. Template 9 against
    // character 4 adds 5 to neg.
    void add(int templateValue, int characterValue) {
        if (templateValue > characterValue) neg += templateValue - characterValue;
        else pos += characterValue - templateValue;
    }
};

int nib(const uint8_t* t, int k) { return nibbleFeature(t, 2, 5, k); }
// The template byte whose high half holds feature k (k odd: the first of a pair).
int pairByte(int k) { return 2 + (k - 5) / 2; }
// Features first..last of the template against the character's.
SignedSums nibbleSums(const uint8_t* f, const uint8_t* t, int first, int last) {
    // Only a byte offset reaches the kernel, so first must be odd. The runs used here start at 5,
    // 37 and 65, which are template bytes 2, 18 and 32.
    return distanceKernels().signedNibbleSums(f, first, t, pairByte(first), last - first + 1);
}
// The template byte that holds packed position k of the 3-3-2 layouts.
uint8_t fieldByte(const uint8_t* t, int k) { return t[k - 3]; }

int bits(const RecipeContext& c, const uint8_t* f, int fFirst, const uint8_t* t, int tFirst, int n) {
    return bitDistance(c.bitCounts, f + fFirst, t + tFirst, n);
}

// The character's packed byte picks the row of the 256 x 256 table and the template's byte the
// column.
int t3(const RecipeContext& c, const uint8_t* f, const uint8_t* t, int k) {
    return c.fieldDistance[f[k] * 256 + fieldByte(t, k)];
}

Result graded(const RecipeContext& c, const uint8_t* f, const uint8_t* t, int head) {
    int d = head + std::abs(f[6] - nib(t, 6));
    // With exactSixth the bound is 0, so a nonzero head from feature 5 rejects as surely as a
    // mismatch in feature 6.
    if (d > (c.exactSixth ? 0 : c.limits[1])) return {};
    const GradedRun run = distanceKernels().gradedRun(f, t, d, c.limits);
    if (run.rejected) return {};
    const int s32 = run.at32;
    const int s64 = run.at64;
    const SignedSums rest = nibbleSums(f, t, 65, 104);
    // The division truncates before the doubling. With s32 = 40 and s64 = 100, 7 * 60 / 8 gives
    // 52, so the first two terms make 104 + 200 = 304.
    const int e = 2 * (7 * (s64 - s32) / 8) + 2 * s64 + rest.neg + 2 * rest.pos;
    if (e >= 801) return {};
    const int h = bits(c, f, 105, t, 52, 36);
    // The 300 taken off for kKindGabor11 can make a valid total negative: e = 100 and h = 10 give
    // -110.
    const int total = c.kind == format::kKindGabor11 ? e + 9 * h - 300 : e + 7 * h;
    if (total >= 1401) return {};
    return total;
}

Result splitSum(const RecipeContext& c, const uint8_t* f, const uint8_t* t) {
    // Features 33 to 36 take no part in this recipe; the next run starts at 37.
    const SignedSums first = nibbleSums(f, t, 5, 32);
    const int a = 2 * (first.neg + 4 * first.pos);
    if (a >= 251) return {};
    const SignedSums second = nibbleSums(f, t, 37, 64);
    // a enters doubled, so a unit of first.pos weighs 16 in the final total and a unit of
    // first.neg 4. With a = 60, second.pos = 6 and second.neg = 8 this is 14 + 120 + 32 = 166.
    const int a2 = 2 * (5 * second.pos / 4) + 2 * a + 4 * second.neg;
    if (a2 >= 801) return {};
    const SignedSums third = nibbleSums(f, t, 65, 104);
    const int total = a2 + 2 * (third.neg + 2 * third.pos);
    if (!c.kernel && total >= 1201) return {};
    const int h = bits(c, f, 105, t, 52, 36);
    // No limit follows the bit bytes, so a total of 2000 or more can be returned; recipeScore
    // turns it into 0.
    return total + (c.kind == format::kKindGabor11 ? 6 : 5) * h;
}

Result fieldBytes8(const RecipeContext& c, const uint8_t* f, const uint8_t* t) {
    int s = 0;
    int s18 = 0;
    for (int k = 5; k <= 34; ++k) {
        s += t3(c, f, t, k);
        if (s > c.limits[k - 5]) return {};
        // Keeps the sum through position 18, so that positions 19 to 34 can be given a third more
        // weight below.
        if (k == 18) s18 = s;
    }
    // With s18 = 30 and s = 90 the first two terms give 90 + 20 = 110. Positions 35 and 36 join
    // after the last cumulative check, at single weight.
    const int sPrime = s + (s - s18) / 3 + t3(c, f, t, 35) + t3(c, f, t, 36);
    if (c.kernel && sPrime >= 151) return {};
    const int h = bits(c, f, 37, t, 34, 25);
    const int total = 4 * (sPrime + 2 * h);
    if (total >= 1201) return {};
    return total;
}

// The bit bytes of kinds 9 and 10 in groups, each with a limit on the running total.
struct BitGroup {
    int last;   // last packed position of the group
    int limit;  // the running total must stay below it
};

// Groups must be in ascending order, since each starts right after the last position of the one
// before. From 16, {22, 26} covers seven bytes and {27, 46} the next five, with b carried on
// between them.
int groupedBits(const RecipeContext& c, const uint8_t* f, const uint8_t* t, int first,
                std::initializer_list<BitGroup> groups) {
    int b = 0;
    int position = first;
    for (const BitGroup& group : groups) {
        b += bits(c, f, position, t, position - 3, group.last - position + 1);
        if (b >= group.limit) return kReject;
        position = group.last + 1;
    }
    return b;
}

Result fieldBytes9(const RecipeContext& c, const uint8_t* f, const uint8_t* t) {
    int s = 0;
    for (int k = 5; k <= 15; ++k) {
        s += t3(c, f, t, k);
        if (s > c.limits[k - 5]) return {};
    }
    // Both lists cover the same 25 bytes, 16 to 40; the kernel only adds a stop at 34, which can
    // reject before the last six bytes are counted.
    const int b = c.kernel ? groupedBits(c, f, t, 16, {{22, 26}, {27, 46}, {34, 64}, {40, 81}})
                           : groupedBits(c, f, t, 16, {{22, 26}, {27, 46}, {40, 81}});
    if (b == kReject) return {};
    // With s = 21 and b = 40 this is 315 / 2 = 157 plus 400, so 557.
    const int total = 15 * s / 2 + 10 * b;
    if (total >= (c.kernel ? 1001 : 1051)) return {};
    return total;
}

Result fieldBytes10(const RecipeContext& c, const uint8_t* f, const uint8_t* t) {
    int s = 0;
    for (int k = 5; k <= 7; ++k) {
        s += t3(c, f, t, k);
        if (s > c.limits[k - 5]) return {};
    }
    if (c.kernel) {
        // The kernel checks no limit on s after position 7; the other variant checks again at 11,
        // 12, 13 and 14.
        for (int k = 8; k <= 14; ++k) s += t3(c, f, t, k);
    } else {
        for (int k = 8; k <= 11; ++k) s += t3(c, f, t, k);
        if (s > c.limits[6]) return {};
        for (int k = 12; k <= 14; ++k) {
            s += t3(c, f, t, k);
            if (s > c.limits[k - 5]) return {};
        }
    }
    int g = 0;
    // Positions 15 to 24 are summed apart from s because they have their own limit and the heavier
    // weight, 11 halves against 7.
    for (int k = 15; k <= 24; ++k) g += t3(c, f, t, k);
    if (g >= (c.kernel ? 76 : 81)) return {};
    const int b = c.kernel ? groupedBits(c, f, t, 25, {{31, 29}, {36, 46}, {43, 64}, {49, 81}})
                           : groupedBits(c, f, t, 25, {{31, 26}, {36, 46}, {49, 81}});
    if (b == kReject) return {};
    const int total = (11 * g + 7 * s) / 2 + 9 * b;
    if (total >= 1051) return {};
    return total;
}

// Template bytes first..last, first and middle field against pairs of plain values
// from position p on.
void addUpperFields(Signed& sum, const uint8_t* f, const uint8_t* t, int first, int last, int p) {
    // Each byte uses up two character values: bytes 2 to 15 from p = 5 cover f[5] to f[32].
    for (int j = first; j <= last; ++j, p += 2) {
        sum.add(firstField(t[j]), f[p]);
        sum.add(middleField(t[j]), f[p + 1]);
    }
}

Result solid8(const RecipeContext& c, const uint8_t* f, const uint8_t* t) {
    Signed first;
    addUpperFields(first, f, t, 2, 15, 5);
    const int a = 2 * (first.neg + 4 * first.pos);
    if (a >= (c.kernel ? 81 : 121)) return {};
    Signed second;
    addUpperFields(second, f, t, 18, 31, 37);
    // Same weighting as a2 in splitSum, at half the scale.
    const int a2 = 5 * second.pos / 4 + a + 2 * second.neg;
    if (a2 >= (c.kernel ? 161 : 181)) return {};
    Signed low;
    // The low fields of bytes 2 to 31 hold a separate run, matched with f[65] to f[94]. Bytes 32
    // and 33 then give all three fields, for f[95] to f[100].
    for (int j = 2; j <= 31; ++j) low.add(lowField(t[j]), f[65 + j - 2]);
    for (int j = 32, p = 95; j <= 33; ++j, p += 3) {
        low.add(firstField(t[j]), f[p]);
        low.add(middleField(t[j]), f[p + 1]);
        low.add(lowField(t[j]), f[p + 2]);
    }
    const int h = bits(c, f, 105, t, 34, 25);
    const int total = 4 * (h + a2 + low.neg + 2 * low.pos);
    if (total >= 1201) return {};
    return total;
}

Result solid9(const RecipeContext& c, const uint8_t* f, const uint8_t* t) {
    int d0 = 0;
    // These four values are compared without regard to sign and can reject by themselves, before
    // the signed sums are built.
    for (int j = 2; j <= 5; ++j) d0 += std::abs(lowField(t[j]) - f[5 + j - 2]);
    if (d0 >= 7) return {};
    Signed sum;
    for (int j = 6; j <= 11; ++j) sum.add(lowField(t[j]), f[9 + j - 6]);
    addUpperFields(sum, f, t, 2, 12, 15);
    // With d0 = 3, sum.pos = 10 and sum.neg = 6 this is 12 + 6 + 12 = 30.
    const int b = 5 * sum.pos / 4 + 2 * d0 + 2 * sum.neg;
    if (b >= 101) return {};
    const int h = bits(c, f, 37, t, 13, 25);
    const int total = 2 * (b + 5 * h);
    if (total >= 1051) return {};
    return total;
}

}  // namespace

int recipeDistanceOrRejected(Recipe recipe, const RecipeContext& context, const uint8_t* f, const uint8_t* t, int head) {
    Result distance;
    switch (recipe) {
    case Recipe::Graded: distance = graded(context, f, t, head); break;
    case Recipe::SplitSum: distance = splitSum(context, f, t); break;
    case Recipe::FieldBytes8: distance = fieldBytes8(context, f, t); break;
    case Recipe::FieldBytes9: distance = fieldBytes9(context, f, t); break;
    case Recipe::FieldBytes10: distance = fieldBytes10(context, f, t); break;
    case Recipe::Solid8: distance = solid8(context, f, t); break;
    case Recipe::Solid9: distance = solid9(context, f, t); break;
    }
    // Graded totals may be below zero, so the rejection value has to lie far outside their range;
    // -1 would not do.
    return distance.value_or(kRejectedDistance);
}

// A distance of 800 scores 900 for SplitSum with kKindGabor11, 800 for SplitSum otherwise and for
// Solid8, and 600 for the rest. kRejectedDistance must be sorted out by the caller first, as
// subtracting it from 2000 overflows int.
int recipeScore(Recipe recipe, int kind, int distance) {
    int score;
    if (distance >= 2000) score = 0;
    else if (recipe == Recipe::SplitSum)
        score = kind == format::kKindGabor11 ? (2000 - distance) * 3 / 4 : (2000 - distance) * 2 / 3;
    else if (recipe == Recipe::Solid8) score = (2000 - distance) * 2 / 3;
    else score = (2000 - distance) / 2;
    // Negative distances would pass the top: -110 halves to 1055 and is cut to 1000.
    return std::clamp(score, 0, 1000);
}

int recipeMinimumScore(Recipe recipe) {
    // Of these three only Graded can fall to 350 or below, with totals of 1299 to 1400. The limits
    // of FieldBytes8 and FieldBytes9 already keep their scores at 400 and 475 or more.
    const bool banded = recipe == Recipe::Graded || recipe == Recipe::FieldBytes8 || recipe == Recipe::FieldBytes9;
    return banded ? 350 : 0;
}

}  // namespace qx
