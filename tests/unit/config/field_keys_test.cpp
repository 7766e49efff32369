// Field-key tables: the "Field Key" section of the configuration chooses the reported
// fields, and a configuration that chooses none leaves the defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "config/field_keys.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "engine/options.h"

using namespace qx;

namespace {

// An engine context whose configuration file holds the given text.
class Configured {
public:
    // The members depend on each other: the file must hold its text before the engine reads it,
    // and the context points into path_, so path_ must keep its buffer for as long as the block is
    // used.
    explicit Configured(const std::string& text) {
        std::string name = testing::TempDir() + "qx_field_keys_XXXXXX";
        // mkstemp creates the file and overwrites the six X's in place, so it needs the writable
        // buffer of name, and path_ can be set only afterwards.
        const int fd = mkstemp(name.data());
        close(fd);
        path_ = name;
        // Binary mode keeps "\r\n" as written. The unnamed stream closes at the end of this
        // statement, so the text is in the file before any table is filled.
        std::ofstream(path_, std::ios::binary) << text;
        block_ = static_cast<EngineHandle*>(std::calloc(1, QX_HANDLE_BLOCK_SIZE));
        ENG_InitContext(&block_->context);
        block_->context.configPath = path_.data();
        options_ = CFG_CreateOptions();
    }
    ~Configured() {
        CFG_FreeOptions(&options_);
        // The cache pointer is read out of the block, so this has to come before the block is
        // freed.
        PRF_DropCache(block_->context.profileCache);
        std::free(block_);
        std::remove(path_.c_str());
    }
    OcrOptions& options() { return *options_; }
    EngineContext* engine() { return &block_->context; }

private:
    std::string path_;
    EngineHandle* block_ = nullptr;
    OcrOptions* options_ = nullptr;
};

// Both ends are included, and the mark at position i - from belongs to slot i. Callers start at 1
// because slot 0 holds a number in enabled rather than a field's switch.
std::string enabledSlots(const OcrOptions& options, int from, int to) {
    std::string marks;
    for (int i = from; i <= to; ++i) marks += options.fieldKeys[i].enabled ? '1' : '0';
    return marks;
}

}  // namespace

TEST(FieldKeys, WithoutASectionTheTablesDefaultsHold) {
    Configured config("[Other]\r\nF01 = x\r\n");
    ASSERT_EQ(FID_IdCardKeyTable(&config.options(), config.engine()), 1);
    EXPECT_EQ(enabledSlots(config.options(), 1, 11), "11111111111");
    // Slot 0 counts the table's slots with itself included: 11 fields + 1 = 12, and 38 + 1 = 39
    // for the business card below.
    EXPECT_EQ(config.options().fieldKeys[0].enabled, 12);
    EXPECT_STREQ(config.options().fieldKeys[7].key, "\"IssueAuthority\"");
    EXPECT_STREQ(config.options().fieldKeys[0].key, " ");

    ASSERT_EQ(FID_CardKeyTable(&config.options(), config.engine()), 1);
    EXPECT_EQ(config.options().fieldKeys[0].enabled, 39);
    //                                     1234567890123456789012345678901234567 8
    EXPECT_EQ(enabledSlots(config.options(), 1, 38), "11111111111111111111111110111111111100");
    EXPECT_STREQ(config.options().fieldKeys[33].key, "Ad_Building");
    // Slot 37 is one of three that are off by default, with 26 and 38, yet it still carries its
    // key.
    EXPECT_STREQ(config.options().fieldKeys[37].key, "PreName");
}

TEST(FieldKeys, AQuotedKeySelectsOnlyItsField) {
    // The profile reader takes one pair of quotes off; the key's own pair remains.
    Configured config("[Field Key]\r\nF03 = \"\"cardno\"\"\r\nF05 = \"\"CARDNO\"\"\r\n");
    FID_IdCardKeyTable(&config.options(), config.engine());
    // F03 and F05 name the same key in different case, and only slot 3 turns on. The slot follows
    // from the key that matches, not from the number after F.
    EXPECT_EQ(enabledSlots(config.options(), 1, 11), "00100000000");
    EXPECT_STREQ(config.options().fieldKeys[3].key, "\"CardNo\"");
    EXPECT_EQ(config.options().fieldKeys[0].enabled, 12);
}

TEST(FieldKeys, ValuesThatNameNoKeyLeaveTheDefaults) {
    Configured config("[Field Key]\r\nF01 = Name\r\nF02 = \"Sex\"\r\nF15 = \"\"Folk\"\"\r\n");
    FID_IdCardKeyTable(&config.options(), config.engine());
    // Name has no quotes and "Sex" loses its only pair in the reader, so neither equals a key that
    // includes its quotes. With no match at all, every field stays on instead of every field going
    // off.
    EXPECT_EQ(enabledSlots(config.options(), 1, 11), "11111111111");
}

TEST(FieldKeys, BusinessCardKeysAreSelectedWithoutQuotes) {
    Configured config("[Field Key]\r\nF01 = company\r\nF02 = Email\r\nF37 = Name\r\n");
    FID_CardKeyTable(&config.options(), config.engine());
    // Slots 7 and 20 turn on, though the entries are numbered 1, 2 and 37: here too the number
    // after F does not choose the slot.
    EXPECT_EQ(enabledSlots(config.options(), 1, 38), "00000010000000000001000000000000000000");
}
