// The four- and five-stem readers of the touching-character splitter: runs such as
// "tun", "nu", "rmi" or "uirt". Only a nonzero reading number is significant.
#include "block/splitter.h"
#include "block/stem_measures.h"

namespace qx {

using namespace stems;

namespace {

// The caller's text buffer must hold at least this many bytes, since they are cleared even when
// the box is then refused.
constexpr int kClearBytes = 8;
// Where "low before stem k" may look: two columns before the stem, inside the box.
constexpr int kLowStartFour = 1;
// The limit is a block column and the test is strict: a stem starting at column 2 is still tested
// at column 0 with a limit of 1, but with a limit of 2 it counts as not low.
constexpr int kLowStartFive = 2;

// Stem heights are tried before joints, because a stem that stands out fixes the place of a "t".
// The first match wins, so the order of the tests matters. Joint k lies between stems k and k+1.
Reading readFour(const StemShape& q) {
    const StemBox& box = q.box;
    const bool arm = q.arm;
    const int J0 = q.J(0), J1 = q.J(1), J2 = q.J(2);

    if (q.aboveAll(0)) {
        if (J1 == 0 && J2 == 0) return arm ? word<4>("tur") : word<4>("tui");
        if (J1 == 0 && J2 == 1) return arm ? word<4>("tirr") : word<4>("tin");
        if (J1 == 1 && J2 == 0) {
            if (arm) return word<4>("trir");
            // Ink reaching low two columns before stem 2 selects "ni", otherwise "ru". With h =
            // 20, a bottom clearance of 9 is low and 10 is not.
            return q.lowBefore(2, kLowStartFour) ? word<4>("tni") : word<4>("tru");
        }
        // Takes every remaining pair, filled joints included: J1 = 0 with J2 = 2 also ends here.
        return word<4>("tm");
    }
    if (q.aboveAll(1)) return J2 != 0 ? word<4>("rtn") : word<4>("rtu");
    if (q.aboveAll(2)) return word<4>("irti");
    if (q.aboveAll(3)) return word<4>("urt");
    // Two level stems cannot stand above each other, so a leading "tt" needs its own test. Smaller
    // tops are higher: tops 5, 6, 10, 11 pass, as 5 and 6 differ by less than 3 and both are more
    // than 2 rows above the rest.
    if (q.level(0, 1) && q.aboveEach(0, {2, 3}) && q.aboveEach(1, {2, 3})) {
        if (J2 != 0) return word<4>("ttn");
        return arm ? word<4>("ttir") : word<4>("ttu");
    }
    const bool lastPairTall = q.level(2, 3) && q.aboveEach(2, {0, 1}) && q.aboveEach(3, {0, 1});
    if (lastPairTall && J0 == 0) return word<4>("utt");

    if (J0 == kJoinedBelow) {
        if (J1 == 0 && J2 == 0) return word<4>("uir");
        if (J1 == 0 && J2 == 1) {
            if (arm) return word<4>("urr");
            // Ink that starts only low at the left edge: an "i" before the dot line.
            const bool lowLeftEdge = q.s(0) - box.x > 2 && (box.openTop(box.x) || box.openTop(box.x + 1));
            // Stem 0 starts at least three columns into the box here, so both columns tested lie
            // to its left.
            if (lowLeftEdge) return word<4>("iin");
            // Looser than the earlier test for a tall last stem: stem 0 may be as tall as stem 3
            // here.
            if (q.aboveEach(3, {1, 2})) return word<4>("urt");
            return word<4>("un");
        }
        // A filled middle joint is accepted only with J2 = 1. In this branch J2 = 2 matches
        // nothing and gives no reading.
        if (J1 == 2 && J2 == 1) return word<4>("un");
        if (J1 == 1 && J2 == 0) {
            if (arm) return word<4>("inr");
            return q.lowBefore(2, kLowStartFour) ? word<4>("ini") : word<4>("iru");
        }
        // Stems 1 to 3 starting at 20, 30, 40 give 10 <= 12 and read "im"; at 20, 34, 44 the test
        // 14 <= 12 fails and gives "irn".
        if (J1 == 1 && J2 == 1) return q.evenPitch(1) ? word<4>("im") : word<4>("irn");
        return kNoReading;
    }
    if (J0 == kJoinedAbove) {
        if (J1 == 0 && J2 == 0) {
            const bool low = q.lowBefore(1, kLowStartFour);
            if (arm) return low ? word<4>("nir") : word<4>("rur");
            return low ? word<4>("nii") : word<4>("rui");
        }
        if (J1 == 0 && J2 == 1) return word<4>("nn");
        if (J1 == 0 && J2 == 2) return word<4>("rur");
        if (J1 == 1 && J2 == 0) {
            if (arm) return word<4>("mr");
            return q.evenPitch(0) ? word<4>("mi") : word<4>("rni");
        }
        if (J1 == 1) return word<4>("rm");
        // Only J1 = 2 is left, so a first joint closed above always yields a reading.
        return J2 == 0 ? word<4>("nu") : word<4>("rm");
    }
    // J0 is filled here, and a reading needs both later joints to be nonzero.
    return J1 != 0 && J2 != 0 ? word<4>("rm") : kNoReading;
}

// The last resort of the five-stem reader.
Reading readFiveFallback(const StemShape& q) { return q.arm ? word<5>("rmr") : word<5>("rmi"); }

// Reached when no pattern of tall stems matched. Joint combinations without a rule go to the
// fallback, so this always names a reading.
Reading readFiveByJoints(const StemShape& q) {
    const bool arm = q.arm;
    const int J0 = q.J(0), J1 = q.J(1), J2 = q.J(2), J3 = q.J(3);
    if (J0 == kJoinedBelow) {
        if (J1 == 0 && J2 == 0) {
            if (arm) return word<5>("uirr");
            // No tolerance here: tops 12 and 12 give "uiri", while 12 and 13 give "uin".
            return q.T(4) <= q.T(3) ? word<5>("uiri") : word<5>("uin");
        }
        if (J1 == 0 && J2 == 1 && J3 == 0) {
            if (arm) return word<5>("unr");
            return q.highBefore(3) ? word<5>("uru") : word<5>("uni");
        }
        if (J1 == 0 && J2 == 1 && J3 == 1) return q.evenPitch(2) ? word<5>("um") : word<5>("urn");
        if (J1 == 1 && J2 == 0 && J3 == 1) return word<5>("inn");
        if (J1 == 1 && J2 == 1 && J3 == 0) return word<5>("imi");
        if (J1 == 1 && J2 == 1 && J3 == 1) return word<5>("irm");
        return readFiveFallback(q);
    }
    if (J0 == kJoinedAbove) {
        if (J1 == 0 && J2 == 0) return q.lowBefore(1, kLowStartFive) ? word<5>("nin") : word<5>("run");
        if (J1 == 0 && J2 == 1) {
            if (J3 == 1) return word<5>("nm");
            if (J3 == 0) return q.highBefore(3) ? word<5>("nni") : word<5>("nru");
        }
        if (J1 == 1 && J2 == 0) {
            if (J3 == 0) return word<5>("mir");
            if (J3 == 1) return q.evenPitch(0) ? word<5>("mn") : word<5>("rnn");
        }
        if (J1 == 1 && J2 == 2 && J3 == 0) return word<5>("mu");
    }
    return readFiveFallback(q);
}

Reading readFive(const StemShape& q) {
    const bool arm = q.arm;
    const int J0 = q.J(0), J1 = q.J(1), J2 = q.J(2), J3 = q.J(3);

    if (q.aboveAll(0)) {
        if (J1 == 0 && J2 == 0) return arm ? word<5>("turr") : word<5>("tun");
        if (J1 == 0 && J2 == 1) return J3 != 0 ? word<5>("tim") : word<5>("tini");
        if (J1 == 1 && J2 == 0) return J3 != 0 ? word<5>("trin") : word<5>("trui");
        return word<5>("tmi");
    }
    if (q.aboveAll(1)) {
        if (J2 == 0 && J3 == 0) return arm ? word<5>("rtur") : word<5>("rtui");
        if (J2 == 0 && J3 == 1) return word<5>("rtin");
        if (J2 == 1 && J3 == 0) return q.highBefore(3) ? word<5>("rtru") : word<5>("rtni");
        return word<5>("rtm");
    }
    // The "t" is stem 2, so joint 0 only tells whether the two stems before it form an "n".
    if (q.aboveAll(2)) return J0 == 1 ? word<5>("ntu") : word<5>("irtu");
    if (q.aboveAll(3)) return arm ? word<5>("urtr") : word<5>("urti");
    if (q.aboveAll(4)) return word<5>("uirt");
    if (q.level(0, 1) && q.aboveEach(0, {2, 3, 4}) && q.aboveEach(1, {2, 3, 4}))
        return J3 != 0 ? word<5>("ttin") : word<5>("ttur");
    if (q.level(0, 4) && q.aboveEach(0, {1, 2, 3}) && q.aboveEach(4, {1, 2, 3})) return word<5>("turt");
    if (q.level(3, 4) && q.aboveEach(3, {0, 1, 2}) && q.aboveEach(4, {0, 1, 2})) return word<5>("urtt");
    return readFiveByJoints(q);
}

// A filled joint is refused when its gap is wider than a quarter of the box height.
std::optional<StemShape> prepare(const StemBox& box, int n) { return shapeFor(box, n, box.quarter(), true); }

// Must pass before the block is dereferenced to build the StemBox. The right edge is not compared
// with the block width, as ColumnProfiles reads columns outside as empty.
bool usable(int x, int y, int w, int h, const BlockObject* block) {
    return hasColumnProfiles(block) && x >= 0 && y >= 0 && w > 0 && h > 0;
}

}  // namespace

int SPL_SplitInto4(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                   int* cuts) {
    if (!text) return 0;
    clearOutputs(text, kClearBytes, letterCount);
    if (!usable(x, y, w, h, block)) return 0;
    // The shape keeps a reference to this box, so the box must outlive it.
    const StemBox box(*block, x, y, w, h);
    const std::optional<StemShape> shape = prepare(box, 4);
    if (!shape) return 0;
    return writeReading(shape->stems, readFour(*shape), text, letterCount, cuts);
}

int SPL_SplitInto5(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                   int* cuts) {
    if (!text) return 0;
    clearOutputs(text, kClearBytes, letterCount);
    if (!usable(x, y, w, h, block)) return 0;
    const StemBox box(*block, x, y, w, h);
    const std::optional<StemShape> shape = prepare(box, 5);
    // An accepted shape always gets a reading from readFive, whereas readFour can still find none.
    if (!shape) return 0;
    return writeReading(shape->stems, readFive(*shape), text, letterCount, cuts);
}

}  // namespace qx
