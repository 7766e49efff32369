// The readers for long runs of stems, eight to thirteen: whole word pieces written
// without gaps, such as "runnin", "minim" or "trummin". The readers for eight to ten
// stems decide on the joint flags and the stem tops; those for eleven to thirteen only
// look for open-top columns in the first joints, so they are one table.
#include "block/splitter.h"
#include "block/stem_measures.h"

namespace qx {

using namespace stems;

namespace {

constexpr int kShortClear = 8;   // the eight-stem reader clears as the shorter ones do
constexpr int kLongClear = 12;   // the readers for nine stems and more clear 12 bytes

namespace eight {

// Evaluated at compile time, so the letters must be a constant such as a literal, and picking a
// word at run time only copies a finished Reading.
consteval Reading w(const char* letters) { return word<8>(letters); }

Reading lastResort(const StemShape&) { return w("urnm"); }

// The first joint closed at the bottom: a "u" or an "i" begins the run.
Reading iAfterCup(const StemShape& q) {
    const int J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5);
    // Entered with joint 0 zero and joint 1 set. The stems of "innin" fall as i, nn, nn, i, nn:
    // joints 1, 3 and 6 are set, and joint 2 is the gap between the two n's. When joint 3 is zero
    // too, a lone "i" follows the first n, as in "inimi".
    if (J2 == 0) return J3 != 0 ? w("innin") : w("inimi");
    if (J3 == 0) return J4 != 0 ? w("immi") : w("imini");
    if (J5 == 0) return w("irmin");
    if (q.evenPitch(2)) return w("umm");
    return lastResort(q);
}

// A zero flag stands for the foot of a "u" as well as for the gap between two letters. Joint 1
// tells them apart: if it is set, an arch starts at stem 1, so stem 0 was an "i" and iAfterCup
// takes over; if it is zero, stems 0 and 1 are the "u".
Reading cupFirst(const StemShape& q) {
    const int J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5), J6 = q.J(6);
    if (q.J(1) != 0) return iAfterCup(q);
    // The "t" of "uirtin" is stem 4, so its top value must lie at least 3 below that of stem 3.
    // Tops of 12 and 10 differ by 2 and still give "uinin".
    if (J2 == 0) return q.T(3) - q.T(4) < 3 ? w("uinin") : w("uirtin");
    if (J3 == 0) {
        if (J4 != 0) return w("unmi");
        return J6 != 0 ? w("unim") : w("unini");
    }
    if (J5 == 0) {
        // "urnin" and "umin" set the same joints, so only spacing separates them: the step from
        // "r" to "n" is wider than the "n" itself. Pitches of 9 and then 6 give 6 + 2 < 9 and
        // "urnin"; 8 and 6 give 8 < 8, which fails, and "umin".
        const bool wideSecondPitch = (q.s(4) - q.s(3)) + 2 < q.s(3) - q.s(2);
        return wideSecondPitch ? w("urnin") : w("umin");
    }
    if (J6 == 0) return w("umni");
    if (q.evenPitch(2)) return w("umm");
    return lastResort(q);
}

Reading rminiReading(const StemShape&) { return w("rmini"); }

// Entered with joints 0 and 1 set. "minn" is mmm, i, nn, nn: joints 2, 3 and 5 are zero, 4 and 6
// set. Whatever fits none of the three patterns becomes "rmini", so this branch always yields a
// word.
Reading archesFirst(const StemShape& q) {
    const int J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5), J6 = q.J(6);
    if (J2 == 0 && J3 == 0 && J4 != 0) {
        // Joint 6 has to be exactly 1 here, while the tests around it ask only for non-zero; the
        // two kinds of test are not interchangeable.
        if (J5 == 0 && J6 == 1) return w("minn");
        if (J5 != 0 && J6 == 0) return w("mimi");
    }
    if (J2 == 0 && J3 != 0 && J4 == 0 && J5 == 0 && J6 != 0) return w("mnin");
    return rminiReading(q);
}

Reading archThenCup(const StemShape& q) {
    const int J0 = q.J(0), J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5), J6 = q.J(6);
    if (q.J(1) != 0) return archesFirst(q);
    // Once joint 0 is exactly 1 and joint 2 is zero, "runin" (r, uu, nn, i, nn) is the only
    // alternative to "rmini". The return keeps such a run from the "rimin" test below.
    if (J0 == 1 && J2 == 0) return J3 != 0 && J4 == 0 && J5 == 0 && J6 != 0 ? w("runin") : rminiReading(q);
    if (J2 != 0 && J3 != 0) return J4 == 0 && J5 == 0 && J6 != 0 ? w("rimin") : w("rimm");
    return rminiReading(q);
}

Reading byFirstJoint(const StemShape& q) { return q.J(0) == 0 ? cupFirst(q) : archThenCup(q); }

Reading read(const StemShape& q) {
    const int J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5), J6 = q.J(6);
    if (q.aboveEach(0, {1, 2, 3}) && q.J(1) == 0) {
        if (J2 != 0 && J3 == 0) return byFirstJoint(q);
        if (J2 != 0 && J3 != 0 && J4 == 0 && J5 == 0 && J6 != 0) return w("timin");
        // "tunin" implies a zero joint 2, because a set one with joints 3 to 6 the same was
        // already taken as "timin". "tumn" makes no such demand: joint 2 may be either.
        if (J3 != 0 && J5 == 0 && J6 != 0) {
            if (J4 == 0) return w("tunin");
            return w("tumn");
        }
    }
    return byFirstJoint(q);
}

}  // namespace eight

namespace nine {

consteval Reading w(const char* letters) { return word<9>(letters); }

// Two "m"s and an "in": what nine stems most often are.
constexpr Reading kUsual = w("mmin");

Reading read(const StemShape& q) {
    const int J0 = q.J(0), J1 = q.J(1), J2 = q.J(2);
    if (q.aboveEach(0, {1, 2, 3})) {
        // As with eight stems, the joints cannot separate "rn" from "m", so the pitch does. Steps
        // of 10 and then 7 give 7 + 2 < 10 and "turnin"; 9 and 7 give "tumin".
        if (J1 == 0 && J2 == 0 && q.joints("xxxnn00n"))
            return (q.s(5) - q.s(4)) + 2 < q.s(4) - q.s(3) ? w("turnin") : w("tumin");
        if (J1 == 0 && J2 != 0 && q.joints("xxx0n00n")) return w("tinnin");
        if (J1 != 0 && q.joints("xx0nn0nn")) return w("trimm");
    }
    if (J1 != 0 && q.joints("xx0nn0nn")) return w("trimm");
    if (J0 == 0) {
        if (J1 == 0 && J2 != 0) {
            if (q.joints("00n0n00n")) return w("unnin");
            // "umini" and "ummi" agree up to stem 4. Joint 5 is the gap between "i" and "n" in the
            // first, but the first arch of the second "m" in the other.
            if (q.J(3) != 0 && q.J(4) == 0 && q.J(6) != 0 && q.J(7) == 0)
                return q.J(5) == 0 ? w("umini") : w("ummi");
        }
        return kUsual;
    }
    if (J1 == 0) {
        if (J2 != 0) return q.joints("x0n0n00n") ? w("rinnin") : kUsual;
        if (J0 == 1) {
            if (q.joints("1000n00n")) return w("ruinin");
            if (q.joints("100nn00n")) return w("rumin");
            if (q.joints("100nn0nn")) return w("rumm");
        }
        return kUsual;
    }
    // The mask covers the first six joints only: mmm, i, nn and the gap after it. Joints 6 and 7
    // then place the last "n", at the end for "minin" or before an "i" for "minni".
    if (q.joints("xx00n0")) {
        if (q.J(6) == 0 && q.J(7) != 0) return w("minin");
        if (q.J(6) != 0 && q.J(7) == 0) return w("minni");
    }
    return kUsual;
}

}  // namespace nine

namespace ten {

consteval Reading w(const char* letters) { return word<10>(letters); }

Reading byLeadingJoints(const StemShape& q) {
    if (q.J(0) == 1 && q.J(1) == 0) return q.joints("10xn0n00n") ? w("runnin") : w("rminin");
    if (q.J(0) == 0 || q.J(1) == 0) return w("rminin");
    // After mmm, i, joint 8 settles the ending: "minim" closes with an arch of its last "m",
    // "minini" with the gap before a single "i".
    if (q.J(2) == 0 && q.J(3) == 0) return q.J(8) != 0 ? w("minim") : w("minini");
    return w("rminin");
}

// Called only when joint 3 is zero, which the mask leaves open. A run that misses the mask is
// still read by byLeadingJoints.
Reading longTailJoints(const StemShape& q) {
    if (q.joints("xxxxnn00n")) {
        if (q.J(0) == 0 || q.J(2) != 0) return q.J(1) != 0 ? w("immin") : w("unmin");
        return w("rturnin");
    }
    return byLeadingJoints(q);
}

// The tall stem is looked for in two places: stem 0 for "trumm" and "tunnin", stem 1 for
// "rturnin", where an "r" stands before the "t". Without a match the joints alone decide.
Reading read(const StemShape& q) {
    if (!q.aboveEach(0, {1, 2, 3})) {
        if (q.aboveEach(1, {0, 2, 3}) && q.joints("1x0xnn00n")) return w("rturnin");
    } else {
        if (q.J(1) == 1 && q.joints("x10xnn0nn")) return w("trumm");
        if (q.J(1) == 0 && q.J(3) != 0 && q.joints("x0xn0n00n")) return w("tunnin");
    }
    return q.J(3) == 0 ? longTailJoints(q) : byLeadingJoints(q);
}

}  // namespace ten

// The readers for eleven to thirteen stems: the first rule whose joint holds an open-top
// column decides; a rule without a joint always does.
struct OpenTopRule {
    int joint;  // k: the columns s_k up to s_(k+1); -1 for the last resort
    Reading reading;
};
// A row must hold a rule with joint -1 within its three places, since that rule guarantees an
// answer. Places behind it are padding and are not reached.
struct LongRunReader {
    int stems;
    OpenTopRule rules[3];
};
constexpr LongRunReader kLongRunReaders[] = {
    {11, {{0, word<11>("ummin", 2)}, {1, word<11>("rimmin", 3)}, {-1, word<11>("minimi", 1)}}},
    {12, {{1, word<12>("rummin", 2)}, {-1, word<12>("trimmin", 1)}, {-1, {}}}},
    {13, {{-1, word<13>("trummin", 1)}, {-1, {}}, {-1, {}}}},
};

// The range is half open: with stems starting at columns 10 and 16, columns 10 to 15 are tested. k
// + 1 must still be a found stem.
bool jointHasOpenTop(const StemBox& box, const Stems& stems, int k) {
    for (int c = stems.start[k]; c < stems.start[k + 1]; ++c)
        if (box.openTop(c)) return true;
    return false;
}

Reading readLongRun(const LongRunReader& reader, const StemBox& box, const Stems& stems) {
    for (const OpenTopRule& rule : reader.rules)
        if (rule.joint < 0 || jointHasOpenTop(box, stems, rule.joint)) return rule.reading;
    // Reached only by a row without a -1 rule, which the table does not contain.
    return kNoReading;
}

bool usable(int x, int y, int w, int h, const BlockObject* block) {
    return hasColumnProfiles(block) && x >= 0 && y >= 0 && w > 0 && h > 0;
}

using ShapeReader = Reading (*)(const StemShape&);

// The readers that decide on joint flags: a filled joint wider than half the box height
// refuses the box.
int readByJoints(int n, int clearBytes, ShapeReader reader, int x, int y, int w, int h,
                 const BlockObject* block, char* text, int* letterCount, int* cuts) {
    // The order matters: a null text returns before anything is touched, and the outputs are
    // cleared before the box is checked, so a refused box leaves no result of an earlier call
    // behind. The cuts are handed on only to writeReading.
    if (!text) return 0;
    clearOutputs(text, clearBytes, letterCount);
    if (!usable(x, y, w, h, block)) return 0;
    const StemBox box(*block, x, y, w, h);
    const std::optional<StemShape> shape = shapeFor(box, n, box.half(), false);
    if (!shape) return 0;
    return writeReading(shape->stems, reader(*shape), text, letterCount, cuts);
}

// Same order of checks as readByJoints, but it asks only for exactly n stems and builds no
// StemShape, because the rules look at columns and not at joint flags. An n without a row in the
// table gives 0.
int readLong(int n, int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
             int* cuts) {
    if (!text) return 0;
    clearOutputs(text, kLongClear, letterCount);
    if (!usable(x, y, w, h, block)) return 0;
    const StemBox box(*block, x, y, w, h);
    const std::optional<Stems> stems = findExactly(box, n);
    if (!stems) return 0;
    for (const LongRunReader& reader : kLongRunReaders)
        if (reader.stems == n) return writeReading(*stems, readLongRun(reader, box, *stems), text, letterCount, cuts);
    return 0;
}

}  // namespace

int SPL_SplitInto8(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                   int* cuts) {
    return readByJoints(8, kShortClear, eight::read, x, y, w, h, block, text, letterCount, cuts);
}

int SPL_SplitInto9(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                   int* cuts) {
    return readByJoints(9, kLongClear, nine::read, x, y, w, h, block, text, letterCount, cuts);
}

int SPL_SplitInto10(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                    int* cuts) {
    return readByJoints(10, kLongClear, ten::read, x, y, w, h, block, text, letterCount, cuts);
}

int SPL_SplitInto11(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                    int* cuts) {
    return readLong(11, x, y, w, h, block, text, letterCount, cuts);
}

int SPL_SplitInto12(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                    int* cuts) {
    return readLong(12, x, y, w, h, block, text, letterCount, cuts);
}

int SPL_SplitInto13(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                    int* cuts) {
    return readLong(13, x, y, w, h, block, text, letterCount, cuts);
}

}  // namespace qx
