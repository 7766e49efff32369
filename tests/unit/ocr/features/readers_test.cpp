// The character readers over recognisers whose classifier answers from a script, so
// that every score the readers see is chosen by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gbk.h"
#include "image/image_record.h"
#include "ocr/candidate_list.h"
#include "ocr/classify.h"
#include "ocr/features/extract_dispatch.h"
#include "ocr/pattern_data.h"
#include "ocr/readers.h"
#include "ocr/retry_pass.h"
#include "ocr/recognizer.h"
#include "ocr/threshold_data.h"
#include "engine/options.h"

namespace qx {
namespace {

using Reply = std::vector<std::pair<std::string, int>>;

// What a scripted recogniser answers, call by call (the last reply repeats).
struct Script {
    // Must be given in call order: with two replies, call 0 gets the first, and call 1 and every
    // later call get the second.
    std::vector<Reply> replies;
    int calls = 0;
};
// The classifier is handed only the recogniser and the list, so its script is found by the
// recogniser's address. The map is static and outlives every test, which is why ~Engine has to
// take its own entries out again.
std::map<const Recognizer*, Script>& scripts() {
    static std::map<const Recognizer*, Script> all;
    return all;
}

// Stands in for a real classifier: it ignores the work image and fills the list from the script,
// in the order written, without sorting by score. An empty reply leaves the list empty and returns
// -1, which the readers see as no reading.
int scriptedClassifier(Recognizer& recognizer, CandidateList& list) {
    Script& s = scripts()[&recognizer];
    // The empty test must come first: size() - 1 on an empty vector would wrap round to a huge
    // index.
    const Reply reply = s.replies.empty() ? Reply{} : s.replies[std::min<size_t>(s.calls, s.replies.size() - 1)];
    // Counted for empty replies too, so calls() tells how often a reader asked, not how often it
    // got an answer.
    ++s.calls;
    list.count = 0;
    for (const auto& [code, score] : reply) list.set(list.count++, code, uint16_t(score), 0);
    return reply.empty() ? -1 : 0;
}

// A recognition-resource record with a main recogniser, an optional extra one and a
// chain of Chinese ones, all on one work record.
struct Engine {
    // One record serves all recognisers of the engine, so each reading overwrites the work image
    // of the one before. Tests that look at it see the last reading only.
    FeatureWorkRecord* work = CC_CreateWorkRecord(nullptr, 10, 4);
    ThresholdRecord thresholds;
    OcrOptions options{};
    uint32_t counter = 0;
    std::vector<std::unique_ptr<PatternRecord>> patterns;
    std::vector<std::unique_ptr<Recognizer>> recognizers;
    std::vector<std::unique_ptr<RecognizerChainItem>> items;
    // Holds plain pointers to options, counter and the chain items of this same object, so an
    // Engine must stay where it was built and not be copied.
    OcrResources r;
    ImagePtr image;

    Engine() {
        work->thresholds = &thresholds;
        options.language = 2;
        options.doubleByte = -1;
        options.docKind = 3;
        r.options = &options;
        r.readingCounter = &counter;
        r.ocrDefine.bytes[0] = 2;
        // The chain starts with a head item that has no recogniser. Because of it r.chain is never
        // null, and the first real recogniser is always r.chain->next.
        items.push_back(std::make_unique<RecognizerChainItem>());
        r.chain = items.back().get();
        TMastImage* im = nullptr;
        IMG_Create(&im, 80, 60, QX_IMAGE_BINARY, 0, nullptr);
        // Ink of label 1 in exactly the area that box() covers: 41 columns by 31 rows.
        for (int y = 10; y <= 40; ++y)
            for (int x = 10; x <= 50; ++x) im->rows[y][x] = 1;
        image.reset(im);
    }
    // The body runs before the members are destroyed, so the recognisers still exist while their
    // scripts are erased, and the thresholds still exist while the work record that points to them
    // is released.
    ~Engine() {
        for (auto& rec : recognizers) scripts().erase(rec.get());
        CC_ReleaseWorkRecord(&work);
    }

    // Builds a recogniser whose nibble slot answers from the replies. Engine keeps ownership of it
    // and of its pattern; the returned pointer is valid for as long as the engine lives.
    Recognizer* recognizer(std::vector<Reply> replies, int32_t flags, uint32_t templateLength = 60) {
        auto pattern = std::make_unique<PatternRecord>();
        pattern->kind = 3;
        pattern->headerFlags = flags;
        pattern->packedTemplates = 1;
        pattern->templateLength = templateLength;
        pattern->templateLength16 = uint16_t(templateLength);
        auto rec = std::make_unique<Recognizer>();
        rec->work = work;
        rec->pattern = pattern.get();
        rec->options = &options;
        rec->classifiers[kSlotNibble] = scriptedClassifier;
        // Assigned rather than inserted, so the call count starts at 0 whatever the map held under
        // this address.
        scripts()[rec.get()] = Script{std::move(replies), 0};
        // Moving the unique_ptr does not move the pattern itself, so the pointer stored in
        // rec->pattern stays good. The same holds for the recogniser and its key in scripts().
        patterns.push_back(std::move(pattern));
        recognizers.push_back(std::move(rec));
        return recognizers.back().get();
    }
    Recognizer* main(std::vector<Reply> replies) { return r.main = recognizer(std::move(replies), 0); }
    // Appends at the tail, so the order of the chained() calls in a test is the order in which the
    // recognisers stand in the chain.
    RecognizerChainItem* chained(std::vector<Reply> replies, uint32_t templateLength = 60) {
        auto item = std::make_unique<RecognizerChainItem>();
        item->recognizer = recognizer(std::move(replies), -1, templateLength);
        RecognizerChainItem* last = r.chain;
        while (last->next) last = last->next;
        last->next = item.get();
        item->previous = last;
        items.push_back(std::move(item));
        return items.back().get();
    }
    // Looking up a recogniser without a script adds an empty one and gives 0.
    int calls(const Recognizer* rec) { return scripts()[rec].calls; }
    int calls(const RecognizerChainItem* item) { return calls(item->recognizer); }

    // A box of 41 x 31 pixels: wide and high enough for the whole chain.
    CharBox box(int16_t label = 1) {
        CharBox b;
        b.image = image.get();
        // The corners are inclusive. By the width rule worked out in the small-box test below, 50
        // - 10 = 40 is above 4 x 30 / 5 = 24, so this box does not end the walk by its size.
        b.x0 = 10, b.y0 = 10, b.x1 = 50, b.y1 = 40;
        b.label = label;
        return b;
    }
};

TEST(RegEnglishChar, ScoresOfConfidentReadingsAreSpread) {
    struct Case {
        int score;
        bool single;
        int want;
    };
    // 620 is spread to 962, 499 lies too low to be touched, and 1000 stays 1000 at the top. The
    // third case shows that singleReading switches the spreading off.
    for (const Case c : {Case{620, false, 962}, Case{499, false, 499}, Case{620, true, 620}, Case{1000, false, 1000}}) {
        // A new engine for each case, so that the reading counter can be expected to be exactly 1.
        Engine e;
        e.main({{{"A", c.score}}});
        CharBox b = e.box();
        b.singleReading = c.single;
        EXPECT_EQ(RegEnglishChar(e.r, b), 1);
        EXPECT_STREQ(b.code, "A");
        EXPECT_EQ(b.score, c.want) << c.score;
        EXPECT_EQ(b.readMode, 2);
        EXPECT_EQ(b.chineseMark, 0);
        EXPECT_EQ(e.counter, 1u);
    }
}

TEST(RegEnglishChar, WeakReadingIsTriedAgainOnACleanCrop) {
    Engine e;
    // Two different replies show which reading won: "8" with 400 can come from the second call
    // only.
    Recognizer* m = e.main({{{"B", 250}}, {{"8", 400}}});
    CharBox b = e.box();
    EXPECT_EQ(RegEnglishChar(e.r, b), 1);
    EXPECT_EQ(e.calls(m), 2);
    EXPECT_STREQ(b.code, "8");
    EXPECT_EQ(b.score, 400);

    // Not on identity cards, and a worse second reading does not replace the first.
    Engine idCard;
    idCard.options.docKind = 1;
    Recognizer* m2 = idCard.main({{{"B", 250}}, {{"8", 400}}});
    CharBox b2 = idCard.box();
    RegEnglishChar(idCard.r, b2);
    EXPECT_EQ(idCard.calls(m2), 1);
    EXPECT_EQ(b2.score, 250);

    Engine worse;
    // 100 is below the first score of 250, so the second reading is made and then dropped.
    worse.main({{{"B", 250}}, {{"8", 100}}});
    CharBox b3 = worse.box();
    RegEnglishChar(worse.r, b3);
    EXPECT_STREQ(b3.code, "B");
}

TEST(RegEnglishChar, CleanCropKeepsToTheBoxLabel) {
    // Label 1 in columns 10 to 29 of the 41-column box, a neighbour's label 2 in columns
    // 30 to 50. Work column u samples box column u x 41 / 48, which reaches column 30 of
    // the image from u = 24 on: with the label kept, the second reading leaves work
    // columns 24 to 47 empty; taking all ink of the crop would fill them.
    Engine e;
    Recognizer* m = e.main({{{"B", 250}}, {{"B", 260}}});
    for (int y = 10; y <= 40; ++y)
        for (int x = 30; x <= 50; ++x) e.image->rows[y][x] = 2;
    CharBox b = e.box(1);
    RegEnglishChar(e.r, b);
    // An assertion, because the work image checked below must be the one from the second reading.
    // After a single call it would still hold the first.
    ASSERT_EQ(e.calls(m), 2);
    int left = 0, right = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) (x < 24 ? left : right) += e.work->workImage->rows[y][x];
    // Without this check a blank work image would also pass the test for an empty right half.
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, 0);
}

TEST(RegEnglishChar, NothingToReadAndCancellation) {
    Engine e;
    CharBox b = e.box();
    // Having nothing to read with is no failure: the result is 1 and the code stays empty. The
    // same goes for the empty box below, whose x1 of 9 lies left of its x0 of 10.
    EXPECT_EQ(RegEnglishChar(e.r, b), 1);  // no main recogniser
    EXPECT_STREQ(b.code, "");

    Recognizer* m = e.main({{{"~", 800}}});
    CharBox empty = e.box();
    empty.x1 = empty.x0 - 1;
    EXPECT_EQ(RegEnglishChar(e.r, empty), 1);
    EXPECT_EQ(e.calls(m), 0);

    CharBox rejected = e.box(0);
    EXPECT_EQ(RegEnglishChar(e.r, rejected), 0);
    EXPECT_STREQ(rejected.code, "~");
    EXPECT_EQ(rejected.readMode, 1);

    // A progress callback that returns 0 cancels the reading, and the reader then returns 0.
    e.options.progress = [](int, int) { return 0; };
    CharBox cancelled = e.box();
    EXPECT_EQ(RegEnglishChar(e.r, cancelled), 0);
    // The count runs on over all boxes of this engine: the rejected and the cancelled box together
    // cost one classifier call.
    EXPECT_EQ(e.calls(m), 1);
}

// Templates for the "/" and "!" tests: the character's own packed features with the
// given total distance added, so that CC_CodeScore gives (2000 - distance) / 2.
std::vector<uint8_t> templatesNear(Engine& e, Recognizer& m, std::vector<std::pair<const char*, int>> wanted) {
    // The character has to be normalised and extracted first, since the raw features are then
    // taken from the work record. The box is the same one the test reads later, so at distance 0 a
    // template equals the character.
    CharBox b = e.box();
    CC_NormalizeCharImage(&m, &b);
    CC_ExtractFeatures(&m);
    std::array<uint8_t, kRawFeatureLength> raw;
    // Packing is given a copy, which leaves the record's own raw features as they were extracted.
    std::copy(e.work->raw().begin(), e.work->raw().end(), raw.begin());
    std::array<uint8_t, 107> vector{};
    CC_PackFeatures(*m.pattern, vector.data(), raw.data(), true);
    std::vector<uint8_t> bytes;
    for (const auto& [code, distance] : wanted) {
        // Each template starts again from the character's vector; otherwise the second distance
        // would add to the first.
        std::array<uint8_t, 107> f = vector;
        int left = distance;
        // Spreads the distance over the features from 16 on, moving each towards the farther end
        // of 0 to 15: a 3 can rise by 12, a 9 can fall by 9. Every feature has room for at least
        // 8, so the 91 features take 728 or more, well above the 300 used here.
        for (int k = 16; k <= 106 && left > 0; ++k) {
            const int room = f[k] < 8 ? 15 - f[k] : f[k];
            const int step = std::min(room, left);
            f[k] = uint8_t(f[k] < 8 ? f[k] + step : f[k] - step);
            left -= step;
        }
        // A record is 5 bytes of code, zero-filled so that it ends in a null, and 51 bytes of
        // features.
        std::vector<uint8_t> t(56, 0);
        std::memcpy(t.data(), code, std::strlen(code));
        // Two features to a byte, the first one high: features 5 and 6 go to byte 5, features 105
        // and 106 to byte 55. Values 12 and 3 give 12 x 16 + 3 = 195.
        for (int j = 0; j < 51; ++j) t[5 + j] = uint8_t(f[5 + 2 * j] * 16 + f[6 + 2 * j]);
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    return bytes;
}

TEST(RegEnglishChar, UprightStrokeMayBeASlashOrABang) {
    struct Case {
        const char* read;
        int slashDistance;
        int bangDistance;
        const char* want;
    };
    // In the first case "!" matches exactly and would score 1000, yet "/" wins with 901, so "/" is
    // tried first. The last case shows that even exact matches leave a letter alone.
    const Case cases[] = {
        {"l", 198, 0, "/"},    // "/" scores 901
        {"l", 200, 298, "!"},  // "/" 900 is not enough, "!" 851 is
        {"l", 200, 300, "l"},  // neither: 900 and 850
        {"]", 200, 0, "]"},    // "]" is bar-like but not one-like
        {"A", 0, 0, "A"},
    };
    for (const Case& c : cases) {
        Engine e;
        Recognizer* m = e.main({{{c.read, 400}}});
        // Must equal the 56 bytes that templatesNear writes per record, or the second template
        // would be looked for at the wrong place.
        m->pattern->templateLength = 56;
        // The pattern keeps only a pointer into this vector, so it has to live until the reading
        // is done.
        std::vector<uint8_t> bytes = templatesNear(e, *m, {{"/", c.slashDistance}, {"!", c.bangDistance}});
        m->pattern->firstTemplate = bytes.data();
        m->pattern->templateCount = 2;
        CharBox b = e.box();
        RegEnglishChar(e.r, b);
        EXPECT_STREQ(b.code, c.want) << c.read << " " << c.slashDistance << " " << c.bangDistance;
        // Only the code is replaced; the score remains the classifier's 400, not the 901 or 851 of
        // the template.
        EXPECT_EQ(b.score, 400);
    }
}

TEST(RegChineseChar, MergesTheChainsLists) {
    Engine e;
    const std::string jia = u8"甲"_gbk, yi = u8"乙"_gbk, bing = u8"丙"_gbk;
    // 600 is not enough to end the walk, so the second recogniser is asked as well. The code both
    // lists hold keeps its better score, 680 rather than 500, and moves to the top.
    RecognizerChainItem* a = e.chained({{{jia, 600}, {yi, 500}}});
    RecognizerChainItem* b = e.chained({{{yi, 680}, {bing, 400}}});
    CharBox box = e.box(0);
    EXPECT_EQ(RegChineseChar(e.r, box), 1);
    EXPECT_EQ(std::string(box.code), yi);
    EXPECT_EQ(box.score, 680);
    EXPECT_EQ(box.chineseMark, 1);
    EXPECT_EQ(box.readMode, 3);
    EXPECT_EQ(e.work->copy.codeView(1), jia);  // merge depth 2
    EXPECT_EQ(e.work->copy.scores[1], 600);
    EXPECT_EQ(e.calls(a), 1);
    EXPECT_EQ(e.calls(b), 1);
    // The item that read last stays noted in r.current, which the line retry goes by.
    EXPECT_EQ(e.r.current, b);
}

TEST(RegChineseChar, WalkStopsAtAConfidentReadingOrASmallBox) {
    const std::string jia = u8"甲"_gbk;
    Engine confident;
    RecognizerChainItem* a = confident.chained({{{jia, 750}}});
    RecognizerChainItem* b = confident.chained({{{jia, 800}}});
    CharBox box = confident.box();
    RegChineseChar(confident.r, box);
    // The second recogniser would have given 800, but 750 already ends the walk and it is never
    // asked.
    EXPECT_EQ(confident.calls(b), 0);
    EXPECT_EQ(box.score, 750);

    // 20 x 30: x1 - x0 = 19 is not above 4 x 29 / 5 = 23.
    Engine narrow;
    // 600 would let the walk go on, as in the merge test, so here it is the box size that stops
    // it.
    narrow.chained({{{jia, 600}}});
    RecognizerChainItem* second = narrow.chained({{{jia, 800}}});
    CharBox small = narrow.box();
    small.x1 = int16_t(small.x0 + 19);
    small.y1 = int16_t(small.y0 + 29);
    RegChineseChar(narrow.r, small);
    EXPECT_EQ(narrow.calls(second), 0);
    EXPECT_EQ(small.score, 600);
    (void)a;
}

TEST(RegChineseChar, BestRecogniserOfTheBlockBecomesPreferred) {
    Engine e;
    const std::string jia = u8"甲"_gbk, yi = u8"乙"_gbk;
    RecognizerChainItem* a = e.chained({{{jia, 600}}});
    RecognizerChainItem* b = e.chained({{{yi, 680}}});
    for (int i = 0; i < 9; ++i) {
        CharBox box = e.box();
        RegChineseChar(e.r, box);
    }
    // The hit goes to the recogniser whose reading wins: 680 beats 600 in each of the nine boxes.
    EXPECT_EQ(b->recognizer->hitCount, 9);
    EXPECT_EQ(e.r.chain->next, b);  // moved in front of the first recogniser
    EXPECT_EQ(e.r.preferred, b);

    // The preferred recogniser now reads alone: 680 is above 650.
    const int callsOfA = e.calls(a);
    CharBox box = e.box();
    RegChineseChar(e.r, box);
    EXPECT_EQ(e.calls(a), callsOfA);
    EXPECT_EQ(std::string(box.code), yi);

    // The reset forgets the preference and clears the hit counts, so a new block starts from
    // nothing.
    EXPECT_EQ(OCR_ResetRecogState(e.r), 1);
    EXPECT_EQ(e.r.preferred, nullptr);
    EXPECT_EQ(b->recognizer->hitCount, 0);
}

TEST(RegChineseChar, RecogniserSearchEndsAfterFiveConfidentReadings) {
    Engine e;
    e.options.recogniserSearch = 1;
    const std::string jia = u8"甲"_gbk;
    e.chained({{{jia, 750}}});
    // The reader keeps its count in the options record it reaches through r.options. Four readings
    // of 750 leave the search on and the fifth switches it off.
    for (int i = 0; i < 4; ++i) {
        CharBox box = e.box();
        RegChineseChar(e.r, box);
    }
    EXPECT_EQ(e.options.recogniserSearch, 1);
    EXPECT_EQ(e.options.confidentReadings, 4);
    CharBox box = e.box();
    RegChineseChar(e.r, box);
    EXPECT_EQ(e.options.recogniserSearch, 0);
}

TEST(OcrRecognizeLineRetry, EmptyBoxAndRetryOnALargerBox) {
    Engine e;
    const std::string jia = u8"甲"_gbk;
    // One reply for each attempt: the first reading and the first retry find nothing, and the
    // third call reads.
    RecognizerChainItem* item = e.chained({Reply{}, Reply{}, {{jia, 600}}}, 56);
    CharBox empty = e.box();
    // With x1 equal to x0 the box counts as empty. The old code and score are set beforehand to
    // show that they are cleared and not just left alone.
    empty.x1 = empty.x0;
    std::strcpy(empty.code, "x");
    empty.score = 300;
    EXPECT_EQ(OCR_RecognizeLineRetry(e.r, empty), 1);
    EXPECT_STREQ(empty.code, "");
    EXPECT_EQ(empty.score, 0);

    // No reading at first: once more one row lower with the classifier's own set, then
    // with the fallback set 3, which reads. The retry follows the data of the recogniser
    // that read last.
    e.r.current = item;
    CharBox box = e.box();
    box.mode = 2;
    EXPECT_EQ(OCR_RecognizeLineRetry(e.r, box), 1);
    EXPECT_EQ(std::string(box.code), jia);
    EXPECT_EQ(box.y1, 41);
    EXPECT_EQ(box.x1, 50);
    EXPECT_EQ(e.r.chineseMode, 3);
}

TEST(OcrRecognizeAuxChar, NeedsTheThirdSlot) {
    Engine e;
    CharBox box = e.box();
    // Nothing but the chain's head is set up here, so there is no recogniser to ask and the result
    // is 0.
    EXPECT_EQ(OCR_RecognizeAuxChar(e.r, box), 0);
}

TEST(RetryPass, ReadsUntilConfident) {
    struct Case {
        Reply first;
        bool confident;
    };
    // The mean is cut to a whole number: (700 + 600) / 2 = 650 is enough, (700 + 599) / 2 = 649 is
    // not.
    const Case cases[] = {
        {{{"A", 701}}, true},                          // above 650 + 50
        {{{"A", 700}, {"B", 690}, {"A", 600}}, true},  // same code further down, mean 650
        {{{"A", 700}, {"A", 599}}, false},             // mean 649
        {{{"A", 700}, {"B", 690}}, false},
    };
    for (const Case& c : cases) {
        Engine e;
        // The reading of the cut gets "Z" with 300, worse than every first list, so a final "A"
        // shows that the first list was put back.
        e.main({c.first, {{"Z", 300}}});
        int cuts = 0;
        // Called only when the first list is not confident. It receives the box shifted by the
        // origin 5, 3 into source coordinates, with inclusive corners, and returns a new image it
        // keeps no hold on.
        LinePlacement placement{e.image.get(), 5, 3, [&](TMastImage*, int left, int top, int right, int bottom, int) {
            ++cuts;
            EXPECT_EQ(left, 10 + 5);
            EXPECT_EQ(top, 10 + 3);
            TMastImage* cut = nullptr;
            IMG_Create(&cut, right - left + 1, bottom - top + 1, QX_IMAGE_BINARY, 0, nullptr);
            for (int y = 2; y < cut->height - 2; ++y)
                for (int x = 2; x < cut->width - 2; ++x) cut->rows[y][x] = 1;
            return cut;
        }};
        CharBox box = e.box();
        // Shifted by the origin, the lower right corner is 50, 40, the last ink pixel of the
        // image.
        box.x1 = 45, box.y1 = 37;  // inside the image once shifted by the origin
        EXPECT_EQ(OCR_IMPROVE_ADDITION_TIME(e.r, placement, box, kRetryEnglish), 1);
        EXPECT_EQ(cuts, c.confident ? 0 : 1) << c.first.size();
        // Not confident twice: the best list seen (the first) is restored.
        EXPECT_STREQ(box.code, "A");
        EXPECT_EQ(e.work->copy.codeView(0), "A");
    }
}

TEST(MatchPolarity, InvertsAnImageOfTheOtherPolarity) {
    TMastImage* source = nullptr;
    IMG_Create(&source, 40, 40, QX_IMAGE_BINARY, 0, nullptr);
    // Releases the source at the end of the test; region holds only the plain pointer and relies
    // on it.
    ImagePtr owner(source);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) source->rows[y][x] = y < 20 ? 1 : 0;
    auto image = [](bool inverse) {
        TMastImage* im = nullptr;
        IMG_Create(&im, 20, 20, QX_IMAGE_BINARY, 0, nullptr);
        // Half the size of the source, with 200 of 400 pixels set in either polarity, so the
        // amount of ink cannot tell the two apart; only its position can.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) im->rows[y][x] = (y < 10) != inverse ? 1 : 0;
        return ImagePtr(im);
    };
    const ImageRegion region{source, 0, 0, 39, 39};
    ImagePtr same = image(false), inverse = image(true);
    EXPECT_EQ(OCR_MatchPolarity(*same, region), 1);
    // 2 reports that the image was inverted in place. Its upper half, drawn as 0, now reads 1 like
    // the source's, and its lower half reads 0.
    EXPECT_EQ(OCR_MatchPolarity(*inverse, region), 2);
    EXPECT_EQ(inverse->rows[0][0], 1);
    EXPECT_EQ(inverse->rows[19][0], 0);
}

}  // namespace
}  // namespace qx
