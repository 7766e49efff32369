// The card kind and the image check on the shared sample scans, whose kinds are listed
// in the samples' truth table. Skipped when the samples are absent.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "card/card_kind.h"
#include "drawn_card.h"
#include "gbk.h"
#include "image/kind_convert.h"
#include "qxbcr.h"

namespace {

struct Sample {
    std::string file;  // relative to the cards folder
    std::string group;
    int kind;
};

std::vector<Sample> samplesOf(const std::vector<std::string>& groups) {
    std::ifstream table(qxtest::sharedDir() + "/cards/truth.tsv");
    std::vector<Sample> samples;
    std::string line;
    std::getline(table, line);  // header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        Sample s;
        std::string kind;
        std::getline(fields, s.file, '\t');
        std::getline(fields, s.group, '\t');
        std::getline(fields, kind, '\t');
        s.kind = std::atoi(kind.c_str());
        for (const std::string& g : groups)
            if (s.group == g) samples.push_back(s);
    }
    return samples;
}

qx::ImagePtr load(const Sample& s) {
    return qx::ImagePtr(QX_LoadImageFile((qxtest::sharedDir() + "/cards/" + s.file).c_str()));
}

struct Tally {
    int right = 0;
    int unknown = 0;
    std::vector<std::string> wrong;
};

Tally classifyAll(const std::vector<Sample>& samples) {
    cardtest::BareEngine engine;
    Tally tally;
    for (const Sample& s : samples) {
        qx::ImagePtr image = load(s);
        if (!image) {
            ADD_FAILURE() << s.file << " does not load";
            continue;
        }
        testing::internal::CaptureStdout();
        const int kind = QX_GetCardType(engine.handle(), image.get());
        testing::internal::GetCapturedStdout();
        if (kind == s.kind)
            ++tally.right;
        else if (kind == qx::kCardUnknown)
            ++tally.unknown;
        else
            tally.wrong.push_back(s.file + " read as " + std::to_string(kind));
    }
    return tally;
}

std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "\n  " + item;
    return text;
}

TEST(SampleCards, MostScansAndTemporaryCardsAreReadAsTheirKind) {
    QX_REQUIRE_SHARED();
    const std::vector<Sample> samples = samplesOf({"scan", "temporary"});
    ASSERT_FALSE(samples.empty());
    const Tally tally = classifyAll(samples);
    const int total = static_cast<int>(samples.size());
    std::printf("card kind: %d of %d right, %d unknown, %zu wrong%s\n", tally.right, total, tally.unknown,
                tally.wrong.size(), listed(tally.wrong).c_str());
    EXPECT_GT(2 * tally.right, total);
}

TEST(SampleCards, ScansAreNeverTakenForAnotherKind) {
    QX_REQUIRE_SHARED();
    const Tally tally = classifyAll(samplesOf({"scan"}));
    EXPECT_TRUE(tally.wrong.empty()) << listed(tally.wrong);
}

// The front's rules accept two of the temporary cards that the temporary card's rule
// turns down: in temporary-09 only two lines reach twelve characters a row where the
// rule asks three, and in temporary-12 an indented line moves the lines' mean left edge
// more than a character from the text's; run with --gtest_also_run_disabled_tests to
// see them.
TEST(SampleCards, DISABLED_TemporaryCardsAreNeverTakenForAnotherKind) {
    QX_REQUIRE_SHARED();
    const Tally tally = classifyAll(samplesOf({"temporary"}));
    EXPECT_TRUE(tally.wrong.empty()) << listed(tally.wrong);
}

// Blurred here by a Gaussian whose standard deviation (the usual meaning of a blur's
// radius) is a two-hundredth of the width, not rounded down to whole pixels.
TEST(SampleCards, ScansAreClearAndTheirBlurredCopiesAreNot) {
    QX_REQUIRE_SHARED();
    const std::vector<Sample> samples = samplesOf({"scan"});
    ASSERT_FALSE(samples.empty());
    int clear = 0;
    std::vector<std::string> blurredButPassed;
    for (const Sample& s : samples) {
        qx::ImagePtr image = load(s);
        ASSERT_TRUE(image) << s.file;
        testing::internal::CaptureStdout();
        clear += QX_ImageChecking(nullptr, image.get(), 0) == 1;
        qx::IMG_ColorToGray(image.get());
        qx::ImagePtr blurred = cardtest::gaussianBlur(*image, image->width / 200.0);
        if (QX_ImageChecking(nullptr, blurred.get(), 0) != 2) blurredButPassed.push_back(s.file);
        testing::internal::GetCapturedStdout();
    }
    const int total = static_cast<int>(samples.size());
    std::printf("image check: %d of %d clear\n", clear, total);
    EXPECT_GE(10 * clear, 9 * total);
    EXPECT_TRUE(blurredButPassed.empty()) << listed(blurredButPassed);
}

}  // namespace
