// Check digits, repairs and text fields of the machine-readable zone. The zone lines are
// those of the specimen passport of ICAO Doc 9303, whose check digits are
// printed there.
#include "fid/machine_zone.h"

#include <gtest/gtest.h>

#include <string>

using namespace qx;

namespace {

// Specimen lines: "P<UTOERIKSSON<<ANNA<MARIA<<<..." and the data line below.
constexpr char kSpecimenNameLine[] = "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<";
// Offsets the tests cut by: number 0-8 with its check digit at 9, nationality 10-12, birth date
// 13-18 with check 19, sex 20, expiry 21-26 with check 27, the long group 28-41 with check 42.
constexpr char kSpecimenDataLine[] = "L898902C36UTO7408122F1204159ZE184226B<<<<<10";

// The length must count the check digit too: 10 for the number, 7 for a date, 15 for the long
// group.
std::string field(int start, int length) { return std::string(kSpecimenDataLine + start, length); }

// The zero-terminated text an in-place routine left in the buffer.
std::string textOf(const std::string& buffer) { return buffer.c_str(); }

TEST(ZoneCheckDigits, SpecimenFieldsPass) {
    EXPECT_EQ(IDC_MrzCheckNumber(field(0, 10).c_str()), 1);  // L898902C3, check 6
    // The dates are copied into named strings because the date check writes into the text it is
    // given; the other two checks only read.
    std::string birth = field(13, 7);                          // 740812, check 2
    std::string expiry = field(21, 7);                         // 120415, check 9
    EXPECT_EQ(IDC_MrzCheckDate(birth.data()), 1);
    EXPECT_EQ(IDC_MrzCheckDate(expiry.data()), 1);
    EXPECT_EQ(IDC_MrzCheck15(field(28, 15).c_str()), 1);      // ZE184226B<<<<<, check 1
}

TEST(ZoneCheckDigits, AnyOtherCheckDigitFails) {
    // Exactly one of the ten digits may pass, so a check that accepted everything would fail here.
    for (char digit = '0'; digit <= '9'; ++digit) {
        std::string number = field(0, 9) + digit;
        std::string date = std::string("740812") + digit;
        EXPECT_EQ(IDC_MrzCheckNumber(number.c_str()), digit == '6') << digit;
        EXPECT_EQ(IDC_MrzCheckDate(date.data()), digit == '2') << digit;
    }
}

// Only the last digit of the sum counts: 103 mod 10 = 3, and 4 is refused.
TEST(ZoneCheckDigits, DateWhoseWeightedSumIs103HasCheckDigit3) {
    // 9*7 + 1*3 + 0*1 + 5*7 + 0*3 + 2*1 = 63 + 3 + 0 + 35 + 0 + 2 = 103.
    std::string date = "9105023";
    EXPECT_EQ(IDC_MrzCheckDate(date.data()), 1);
    date = "9105024";
    EXPECT_EQ(IDC_MrzCheckDate(date.data()), 0);
}

// The O is replaced even when the date then fails, so a caller that needs the text as read must
// keep a copy.
TEST(ZoneCheckDigits, DateReadsTheLetterOAsZero) {
    std::string date = "74O8l22";  // the l is not a zone character
    EXPECT_EQ(IDC_MrzCheckDate(date.data()), 0);
    EXPECT_EQ(date, "7408l22");
    for (std::string read : {"74O8122", "74o8122", "74081O2"}) {
        SCOPED_TRACE(read);
        std::string expected = read;
        for (char& c : expected)
            if (c == 'O' || c == 'o') c = '0';
        // 74081O2 becomes 7408102, whose sum 49 + 12 + 0 + 56 + 3 + 0 = 120 asks for check 0, so
        // its 2 fails although the O was rewritten.
        EXPECT_EQ(IDC_MrzCheckDate(read.data()), expected == "7408122" ? 1 : 0);
        EXPECT_EQ(read, expected);
    }
}

TEST(ZoneCheckDigits, FillersCountAsZero) {
    // "AB12<<<<<": 10*7 + 11*3 + 1*1 + 2*7 = 118, check 8.
    EXPECT_EQ(IDC_MrzCheckNumber("AB12<<<<<8"), 1);
    EXPECT_EQ(IDC_MrzCheckNumber("AB12<<<<<7"), 0);
}

// Each short text lacks just its last character. A lowercase l is refused in the number, though
// the date check takes a lowercase o.
TEST(ZoneCheckDigits, ShortOrForeignTextsFail) {
    std::string shortDate = "740812";
    EXPECT_EQ(IDC_MrzCheckDate(shortDate.data()), 0);
    EXPECT_EQ(IDC_MrzCheckDate(nullptr), 0);
    EXPECT_EQ(IDC_MrzCheckNumber("L898902C3"), 0);
    EXPECT_EQ(IDC_MrzCheckNumber("l898902C36"), 0);
    EXPECT_EQ(IDC_MrzCheck15("ZE184226B<<<<<"), 0);
}

TEST(ZoneCheckDigits, LongGroupReadsACAfterAFillerAsFiller) {
    // Counted as the letter C, the c would add 12*3 = 36 to the sum of 401 and ask for check 7; as
    // a filler it adds nothing and 1 holds.
    EXPECT_EQ(IDC_MrzCheck15("ZE184226B<c<<<1"), 1);
    EXPECT_EQ(IDC_MrzCheck15("ZE184226Bc<<<<1"), 0);  // no filler before it
    EXPECT_EQ(IDC_MrzCheck15("cE184226B<<<<<1"), 0);
}

TEST(ZoneSexPosition, PointsAtTheNationality) {
    const char* at = IDC_FindMrzSexPos(kSpecimenDataLine);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at - kSpecimenDataLine, 10);  // UTO, then the birth date, then F at 20
    // Digits alone hold no sex letter, so there is no position to return.
    EXPECT_EQ(IDC_FindMrzSexPos("123456789012345678901234"), nullptr);
    EXPECT_EQ(IDC_FindMrzSexPos(nullptr), nullptr);
}

// The result 1 means the character was accepted, not that it changed: K and 7 come back as they
// were. The swaps do not all reverse, as 3 turns into 5 while S also gives 5.
TEST(ZoneSwaps, LettersAndDigitsTradePlaces) {
    struct Case {
        char in, out;
    };
    for (const Case c : {Case{'O', '0'}, Case{'o', '0'}, Case{'S', '5'}, Case{'l', '1'}, Case{'B', '8'},
                         Case{'q', '9'}, Case{'b', '6'}, Case{'U', 'W'}, Case{'W', 'U'}, Case{'K', 'K'},
                         Case{'0', 'O'}, Case{'3', '5'}, Case{'8', 'B'}, Case{'7', '7'}}) {
        char ch = c.in;
        EXPECT_EQ(IDC_SwapMrzChar(&ch), 1) << c.in;
        EXPECT_EQ(ch, c.out) << c.in;
    }
    char filler = '<';
    EXPECT_EQ(IDC_SwapMrzChar(&filler), 0);
    EXPECT_EQ(filler, '<');

    // Here a 3 stays a 3, unlike in the single swap above, and characters without a letter twin,
    // such as the space, are kept.
    std::string digits = "1O2568 3";
    EXPECT_EQ(IDC_DigitsToLetters(digits.data()), 1);
    EXPECT_EQ(digits, "IOZSGB 3");
    EXPECT_EQ(IDC_DigitsToLetters(nullptr), 0);
}

TEST(ZoneSwaps, RepairFindsTheOneMisreadCharacter) {
    struct Case {
        const char* read;
        int field;
        const char* repaired;
    };
    // With S as 5 the number L898902C5 sums to 318 and asks for check 8, not 6; with S as 3 it
    // sums to 316 and passes. In 12041S9 the 5 is right: 120415 sums to 49, check 9.
    for (const Case c : {Case{"L8989O2C36", kZoneDocumentNumber, "L898902C36"},
                         Case{"L898902CS6", kZoneDocumentNumber, "L898902C36"},  // S as 3, found last
                         Case{"74081Z2", kZoneBirthDate, "7408122"},
                         Case{"12O4159", kZoneExpiryDate, "1204159"},
                         Case{"12041S9", kZoneExpiryDate, "1204159"}}) {
        std::string text = c.read;
        EXPECT_EQ(IDC_TryZoneCharSwaps(text.data(), c.field), 1) << c.read;
        EXPECT_EQ(text, c.repaired) << c.read;
    }
}

TEST(ZoneSwaps, AnSCanStandForA3) {
    // 740313: 49 + 12 + 0 + 21 + 3 + 3 = 88, check 8; read with an S for the first 3.
    std::string text = "74OS138";
    // Two characters change here: the O becomes 0 and the S a 3. As a 5 the S would make the sum
    // 102, check 2, which does not match the 8.
    EXPECT_EQ(IDC_TryZoneCharSwaps(text.data(), kZoneBirthDate), 1);
    EXPECT_EQ(text, "740313" "8");
}

TEST(ZoneSwaps, HopelessTextIsLeftAsItWas) {
    for (int field : {kZoneDocumentNumber, kZoneBirthDate}) {
        std::string text = field == kZoneDocumentNumber ? "L8989O2C30" : "7O08124";
        const std::string before = text;
        EXPECT_EQ(IDC_TryZoneCharSwaps(text.data(), field), 0);
        EXPECT_EQ(text, before);  // the O the date check rewrote is restored too
    }
    std::string other = "7408122";
    EXPECT_EQ(IDC_TryZoneCharSwaps(other.data(), 4), 0);
    EXPECT_EQ(IDC_TryZoneCharSwaps(nullptr, kZoneBirthDate), 0);
}

// The first five characters are dropped, each run of fillers between words becomes one space and
// those at the end vanish. A doubled C between names, or a C among the closing fillers, counts as
// filler. A line with no name still returns 1, with an empty text.
TEST(ZoneText, NameLineBecomesWords) {
    std::string name = kSpecimenNameLine;
    EXPECT_EQ(IDC_MrzNameToText(name.data()), 1);
    EXPECT_EQ(textOf(name), "ERIKSSON ANNA MARIA");

    std::string misread = "P<UTOERIKSSONCCANNA<MARIAC<<<<C<<<";
    EXPECT_EQ(IDC_MrzNameToText(misread.data()), 1);
    EXPECT_EQ(textOf(misread), "ERIKSSON ANNA MARIA");

    std::string tooShort = "P<UT<<<<<<";
    EXPECT_EQ(IDC_MrzNameToText(tooShort.data()), 1);
    EXPECT_EQ(textOf(tooShort), "");
    EXPECT_EQ(IDC_MrzNameToText(nullptr), 0);
}

TEST(ZoneText, StrippedFields) {
    struct Case {
        const char* in;
        int field;
        const char* out;
    };
    // The check digit goes by its position, not as the last character: 74<8 is too short to have
    // one, so its 8 stays. Field 1 loses only its fillers.
    for (const Case c : {Case{"AB12<<<<<8", kZoneDocumentNumber, "AB12"}, Case{"L898902C36", kZoneDocumentNumber, "L898902C3"},
                         Case{"7408122", kZoneBirthDate, "740812"}, Case{"74<8", kZoneExpiryDate, "748"},
                         Case{"A<B<C", 1, "ABC"}}) {
        std::string text = c.in;
        EXPECT_EQ(IDC_StripMrzFiller(text.data(), c.field), 1);
        EXPECT_EQ(textOf(text), c.out) << c.in;
    }
    // The digit after the fillers is the check digit and must go with them; removing fillers alone
    // would leave D23145897.
    std::string number = "D2314589<<<7";
    EXPECT_EQ(IDC_StripMrzNumber(number.data()), 1);
    EXPECT_EQ(textOf(number), "D2314589");
    EXPECT_EQ(IDC_StripMrzNumber(nullptr), 0);
    EXPECT_EQ(IDC_StripMrzFiller(nullptr, kZoneBirthDate), 0);
}

}  // namespace
