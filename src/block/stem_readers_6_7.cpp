// The six- and seven-stem readers of the touching-character splitter: runs such as
// "turn", "mini" or "rumi" written without gaps. Each reader is a chain of steps; a step
// either names a reading or hands the box on to a later step, so every step below ends
// by calling the step it continues with. Once the stems and joints are accepted the
// chain always ends in a reading.
#include "block/splitter.h"
#include "block/stem_measures.h"

namespace qx {

using namespace stems;

namespace {

constexpr int kClearBytes = 8;

namespace six {

consteval Reading w(const char* letters) { return word<6>(letters); }

// The first stems hang from one arch or stand as "m": the last step always reads.
Reading mAtStart(const StemShape& q) {
    if (q.J(4) == 0) return w("mni");
    return q.evenPitch(0) ? w("mm") : w("rnm");
}

Reading iAtStart(const StemShape& q) {
    const int J1 = q.J(1), J2 = q.J(2), J3 = q.J(3), J4 = q.J(4);
    if (J2 == 0) {
        if (J3 == 0) return w("inin");
        return J4 != 0 ? w("inm") : w("inni");
    }
    if (J3 == 0) return J4 != 0 ? w("imn") : w("imir");
    if (J1 == 1 && J3 != 0) return w("irmi");
    return mAtStart(q);
}

Reading cupFirst(const StemShape& q) {
    const int J1 = q.J(1), J2 = q.J(2), J3 = q.J(3), J4 = q.J(4);
    if (J1 != 0) return iAtStart(q);
    if (J2 != 0) {
        if (J3 == 0) return J4 != 0 ? w("unn") : w("unir");
        if (J4 == 0) return q.evenPitch(2) ? w("umi") : w("urni");
        return w("urm");
    }
    if (J3 != 0) return w("uini");
    return mAtStart(q);
}

Reading mThenIn(const StemShape& q) {
    if (q.J(2) == 0 && q.J(3) == 0) {
        if (q.arm) return w("mirr");
        return q.evenPitch(0) ? w("min") : w("rnin");
    }
    return mAtStart(q);
}

Reading archThenFilledPairs(const StemShape& q) {
    if (q.J(2) != 0 && q.J(3) != 0) return q.arm ? w("rimr") : w("nmi");
    return mAtStart(q);
}

Reading archThenCupOrBridge(const StemShape& q) {
    const int J0 = q.J(0), J2 = q.J(2), J3 = q.J(3), J4 = q.J(4);
    if (J2 == 0) {
        if (J3 == 0) return w("ruin");
        const bool rAtStart = J0 != kFilled && q.highBefore(1);
        if (J4 != 0) return rAtStart ? w("rum") : w("nim");
        return rAtStart ? w("runi") : w("nini");
    }
    if (J3 == 0) return w("rinn");
    return archThenFilledPairs(q);
}

Reading archFirst(const StemShape& q) {
    if (q.J(1) != 0) return mThenIn(q);
    return archThenCupOrBridge(q);
}

Reading joinedFirst(const StemShape& q) {
    if (q.J(0) == 1) return archFirst(q);
    if (q.J(1) == 0 && q.J(2) == 0 && q.J(3) != 0) return archThenCupOrBridge(q);
    if (q.J(1) == 0) return archThenFilledPairs(q);
    return mThenIn(q);
}

Reading byFirstJoint(const StemShape& q) { return q.J(0) == 0 ? cupFirst(q) : joinedFirst(q); }

// The first stem stands above all others: a "t" begins the run.
Reading tAtStart(const StemShape& q) {
    const int J1 = q.J(1), J2 = q.J(2), J3 = q.J(3), J4 = q.J(4);
    if (J1 == 0 && J2 == 0) {
        if (J3 != 0 && J4 == 0) return w("tuni");
        if (J3 == 1 && J4 != 0) return q.evenPitch(3) ? w("tum") : w("turn");
    }
    if (J1 == 0 && J2 != 0) {
        if (J3 == 0 && J4 != 0) return w("tinn");
        if (J3 != 0 && J4 == 0) return w("timi");
    }
    if (J1 != 0) {
        if (J2 == 0 && J3 == 0 && J4 != 0) return q.highBefore(2) ? w("trun") : w("tnin");
        if (J1 == 1 && J2 == 0 && J3 != 0) return J4 != 0 ? w("trim") : w("trini");
    }
    return byFirstJoint(q);
}

// The third stem stands above its neighbours: the "t" in the middle of "irtin".
Reading tInThirdPlace(const StemShape& q) {
    const int J0 = q.J(0), J3 = q.J(3), J4 = q.J(4);
    if (J0 != 0) return J3 == 0 && J4 == 0 ? w("ntur") : joinedFirst(q);
    if (q.J(1) != 1) return cupFirst(q);
    if (J3 == 0 && J4 != 0) return w("irtin");
    if (J3 != 0 && J4 != 0) return w("irtm");
    return iAtStart(q);
}

// No "t" in the third place: a tall fourth or last stem, or two leading "t"s.
Reading tallLaterStems(const StemShape& q) {
    const int J2 = q.J(2), J3 = q.J(3), J4 = q.J(4);
    if (q.aboveEach(3, {0, 1, 2, 4})) return w("urtn");
    if (q.aboveAll(5)) return w("mirt");
    if (q.aboveEach(0, {2, 3, 4, 5}) && q.aboveEach(1, {2, 3, 4, 5}) && J2 == 0) {
        if (J3 == 0 && J4 != 0) return w("ttun");
        if (J3 != 0 && J4 != 0) return w("ttim");
    }
    if (q.aboveEach(0, {1, 2, 3}) && q.aboveEach(4, {1, 2, 3, 5})) return w("turti");
    return byFirstJoint(q);
}

Reading read(const StemShape& q) {
    if (q.aboveAll(0)) return tAtStart(q);
    if (q.aboveEach(1, {0, 2, 3, 4})) {
        if (q.J(0) != 1) return byFirstJoint(q);
        if (q.J(2) == 0) {
            if (q.J(3) != 0) return q.J(4) != 0 ? w("rtim") : w("rtini");
            if (q.J(4) != 0) return w("rtun");
        }
        return archFirst(q);
    }
    if (!q.aboveEach(2, {0, 1, 3, 4})) return tallLaterStems(q);
    return tInThirdPlace(q);
}

}  // namespace six

namespace seven {

consteval Reading w(const char* letters) { return word<7>(letters); }

// The lowest ink two columns before stem k lies in the lower half: an "r" stands before
// the stem rather than the left leg of an "n".
bool footBefore(const StemShape& q, int k) { return q.s(k) > 1 && q.box.bottomClear(q.s(k) - 2) > q.box.half(); }

Reading uThenArches(const StemShape& q) {
    const int J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5);
    if (J3 == 0 && J4 != 0) {
        if (J5 != 0) return w("unm");
        return footBefore(q, 5) && J4 == 1 ? w("unru") : w("unni");
    }
    if (J3 == 0 && J4 == 0 && J5 != 0) return footBefore(q, 3) && J2 == 1 ? w("urun") : w("unin");
    if (J3 != 0 && J4 == 0 && J5 != 0) return w("umn");
    return w("urmi");
}

Reading uiStart(const StemShape& q) {
    if (q.J(2) != 0) return uThenArches(q);
    if (q.J(3) != 0 && q.J(4) == 0 && q.J(5) != 0) return q.T(4) <= q.T(3) ? w("uirin") : w("uinn");
    return w("uirm");
}

Reading iOrUFirst(const StemShape& q) {
    const int J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5);
    if (q.J(1) == 0) return uiStart(q);
    if (J2 == 0) return J3 == 0 && J4 != 0 && J5 != 0 ? w("inim") : w("inmi");
    if (J3 == 0) {
        if (J4 == 0 && J5 != 0) return w("imin");
        if (J4 != 0 && J5 != 0) return w("imm");
    }
    return w("irmn");
}

Reading archesAfterFirst(const StemShape& q) {
    const int J0 = q.J(0), J1 = q.J(1), J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5);
    if (J1 == 0 && J2 != 0) {
        if (J3 == 0 && J4 == 0 && J5 != 0) return w("nnin");
        return !footBefore(q, 1) || J0 != 1 ? w("rimn") : w("runn");
    }
    if (J1 != 0 && J2 == 0) {
        if (J3 != 0 || J4 == 0) return w("mmi");
        if (J5 != 0) return w("mim");
        return q.evenPitch(0) ? w("mini") : w("rnini");
    }
    return w("rmin");
}

Reading archFirst(const StemShape& q) {
    const StemBox& box = q.box;
    const int J0 = q.J(0), J4 = q.J(4), J5 = q.J(5);
    if (q.J(1) == 0 && q.J(2) == 0 && q.J(3) != 0) {
        if (J4 == 0 && J5 != 0) return !footBefore(q, 1) || J0 != 1 ? w("ninn") : w("runn");
        if (J4 != 0 && J5 == 0) {
            // Ink high in one of the last two columns: the arm of a final "r".
            const bool armAtEnd = box.xEnd - q.stems.end[6] > 2 &&
                                  (box.topClear(box.xEnd - 1) < box.half() || box.topClear(box.xEnd - 2) < box.half());
            if (armAtEnd) return w("nimr");
            return footBefore(q, 1) && J0 == 1 ? w("rumi") : w("nimi");
        }
    }
    return archesAfterFirst(q);
}

Reading byFirstJoint(const StemShape& q) { return q.J(0) == 0 ? iOrUFirst(q) : archFirst(q); }

// The first stem stands above the next three: a "t" begins the run.
Reading tAtStart(const StemShape& q) {
    const int J1 = q.J(1), J2 = q.J(2), J3 = q.J(3), J4 = q.J(4), J5 = q.J(5);
    if (J1 == 0 && J2 == 0 && J3 != 0) {
        if (J4 != 0) {
            if (J5 != 0) return w("turm");
            return q.evenPitch(3) ? w("tumi") : w("turni");
        }
        if (J5 != 0) return q.T(4) <= q.T(3) ? w("turin") : w("tunn");
    }
    if (J1 == 0 && J2 != 0) {
        if (J3 == 0 && J4 == 0 && J5 != 0) return w("tinin");
        if (J2 == 1 && J3 != 0 && J4 == 0 && J5 != 0) return w("tirrin");
    }
    if (J1 == 1 && J2 == 0 && J3 == 0) {
        if (J4 == 0 && J5 != 0) return w("truin");
        if (J4 != 0 && J5 != 0) return w("trum");
    }
    if (J1 != 0 && J2 != 0 && J3 == 0 && J4 == 0 && J5 != 0) return w("tmin");
    return byFirstJoint(q);
}

// The fourth stem stands above its neighbours: the "t" of "urtin".
Reading tInFourthPlace(const StemShape& q) {
    if (q.J(0) != 0) return archFirst(q);
    if (q.J(1) != 0) return iOrUFirst(q);
    if (q.J(2) == 1) {
        if (q.J(4) == 0) return q.J(5) != 0 ? w("urtin") : w("urtur");
        return uThenArches(q);
    }
    return uiStart(q);
}

Reading read(const StemShape& q) {
    if (q.aboveEach(0, {1, 2, 3})) return tAtStart(q);
    if (q.aboveEach(1, {0, 2, 3})) {
        if (q.J(0) != 1) return byFirstJoint(q);
        if (q.J(2) == 0 && q.J(3) == 0 && q.J(4) != 0) return q.J(5) != 0 ? w("rturn") : w("rtuni");
        return archFirst(q);
    }
    if (!q.aboveEach(3, {1, 2, 4, 5})) return byFirstJoint(q);
    return tInFourthPlace(q);
}

}  // namespace seven

bool usable(int x, int y, int w, int h, const BlockObject* block) {
    return hasColumnProfiles(block) && x >= 0 && y >= 0 && w > 0 && h > 0;
}

}  // namespace

// A filled joint is refused when its gap is wider than half the box height.
int SPL_SplitInto6(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                   int* cuts) {
    if (!text) return 0;
    clearOutputs(text, kClearBytes, letterCount);
    if (!usable(x, y, w, h, block)) return 0;
    const StemBox box(*block, x, y, w, h);
    const std::optional<StemShape> shape = shapeFor(box, 6, box.half(), true);
    if (!shape) return 0;
    return writeReading(shape->stems, six::read(*shape), text, letterCount, cuts);
}

int SPL_SplitInto7(int x, int y, int w, int h, const BlockObject* block, char* text, int* letterCount,
                   int* cuts) {
    if (!text) return 0;
    clearOutputs(text, kClearBytes, letterCount);
    if (!usable(x, y, w, h, block)) return 0;
    const StemBox box(*block, x, y, w, h);
    const std::optional<StemShape> shape = shapeFor(box, 7, box.half(), false);
    if (!shape) return 0;
    return writeReading(shape->stems, seven::read(*shape), text, letterCount, cuts);
}

}  // namespace qx
