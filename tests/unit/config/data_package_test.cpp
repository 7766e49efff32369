// The data-package layer, on packages the tests build byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../engine/fixtures.h"
#include "base/memory.h"
#include "config/data_package.h"
#include "engine/engine_records.h"
#include "qxbcr.h"

using enginetest::buildPackage;
using enginetest::PackageMember;
using enginetest::ScratchDir;

namespace {

// A zeroed handle block whose context has its path strings, the data directory set to
// the scratch folder; the packages are closed with it.
class Engine {
public:
    // The four path strings share one allocation, so only paths_ is freed. The folder's path must
    // be shorter than kPathLength, as strcpy does not check it.
    explicit Engine(const ScratchDir& dir) {
        context_ = qx::ENG_InitContext(&handle()->context);
        paths_ = static_cast<char*>(qx::MEM_Alloc(4 * kPathLength));
        context_->configPath = paths_;
        context_->dataDir = paths_ + kPathLength;
        context_->imageFile = paths_ + 2 * kPathLength;
        context_->packageName = paths_ + 3 * kPathLength;
        std::strcpy(context_->dataDir, dir.dir().c_str());
    }
    ~Engine() {
        // The packages are closed first, while the context's strings still point into valid
        // memory.
        qx::PKG_CloseAll(context_);
        qx::MEM_Free(paths_);
    }
    // A copy would hold the same paths_ and free it a second time.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    EngineContext* context() { return context_; }
    qx::DataPackage* slot(int i) { return context_->slots[i].package; }

    // The member's bytes through a private copy, or "<none>".
    std::string member(const std::string& name) {
        uint32_t size = 0;
        unsigned char* copy = qx::PKG_LoadMemberCopy(name.c_str(), &size, context_);
        if (!copy) return "<none>";
        std::string bytes(reinterpret_cast<char*>(copy), size);
        qx::PKG_ReleaseMember(copy, context_);
        return bytes;
    }

private:
    EngineHandle* handle() { return reinterpret_cast<EngineHandle*>(block_); }

    // A plain byte array need not be aligned for an EngineHandle, so the alignment is asked for
    // before handle() casts it.
    alignas(EngineHandle) unsigned char block_[QX_HANDLE_BLOCK_SIZE] = {};
    EngineContext* context_;
    char* paths_;
};

const std::vector<PackageMember> kMembers = {
    {"alpha.dat", "ALPHA-DATA"},
    {"Beta.txt", "beta", true},
    {"betamax.bin", "shadowed by Beta.txt for a prefix lookup"},
    {"unlisted.dat", "served once loaded"},
    {"empty.dat", ""},
};
// The directory differs from the members on purpose: unlisted.dat and betamax.bin are left out,
// while "beta" is listed though no member has just that name.
const std::vector<std::string> kListed = {"alpha.dat", "beta.txt", "beta", "empty.dat"};

TEST(DataPackage, ServesListedMembersByName) {
    ScratchDir dir;
    dir.write("pack.dat", buildPackage(kListed, kMembers));
    Engine engine(dir);
    ASSERT_EQ(qx::PKG_OpenDataSlot("pack.dat", 0, engine.context(), 1), 1);
    EXPECT_EQ(engine.slot(0)->data, nullptr) << "opening reads only header and directory";
    EXPECT_STREQ(engine.context()->packageName, "pack.dat");

    EXPECT_EQ(engine.member("alpha.dat"), "ALPHA-DATA");
    EXPECT_EQ(engine.member("some/folder/ALPHA.DAT"), "ALPHA-DATA");  // file-name part, case ignored
    EXPECT_EQ(engine.member("beta.txt"), "beta");                     // 40-byte record header
    EXPECT_EQ(engine.member("beta"), "beta");                         // a prefix finds the first member
    EXPECT_EQ(engine.member("empty.dat"), "");
}

TEST(DataPackage, LoadsThePackageOnlyForListedNames) {
    ScratchDir dir;
    dir.write("pack.dat", buildPackage(kListed, kMembers));
    dir.write("unlisted.dat", "the loose file");
    Engine engine(dir);
    ASSERT_EQ(qx::PKG_OpenDataSlot("pack.dat", 0, engine.context(), 1), 1);
    // The name is not in the directory, so the loose file is read and the package stays unloaded.
    // This has to come before alpha.dat is asked for, as that loads the package and changes what
    // unlisted.dat gives.
    EXPECT_EQ(engine.member(dir.file("unlisted.dat")), "the loose file");
    EXPECT_EQ(engine.slot(0)->data, nullptr);
    EXPECT_EQ(engine.member("alpha.dat"), "ALPHA-DATA");
    ASSERT_NE(engine.slot(0)->data, nullptr);
    // Once loaded, the package serves any member it holds.
    EXPECT_EQ(engine.member("unlisted.dat"), "served once loaded");
}

TEST(DataPackage, CountsReferencesWithoutEverFreeingPackageData) {
    ScratchDir dir;
    dir.write("pack.dat", buildPackage(kListed, kMembers));
    Engine engine(dir);
    ASSERT_EQ(qx::PKG_OpenDataSlot("pack.dat", 0, engine.context(), 1), 1);
    uint32_t size = 0;
    unsigned char* alpha = qx::PKG_LoadMember("alpha.dat", &size, engine.context());
    unsigned char* empty = qx::PKG_LoadMember("empty.dat", &size, engine.context());
    ASSERT_NE(alpha, nullptr);
    // An empty member still has an address. Null is kept for failure, so callers must look at the
    // size.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);
    // References are counted on top of kPackageOpen, one for each PKG_LoadMember call, the empty
    // member included.
    EXPECT_EQ(engine.slot(0)->state, qx::kPackageOpen + 2);
    EXPECT_EQ(qx::PKG_ReleaseData(alpha, engine.context()), 1);
    EXPECT_EQ(qx::PKG_ReleaseMember(empty, engine.context()), 1);
    // One release too many must not free a pointer into the package.
    EXPECT_EQ(qx::PKG_ReleaseMember(alpha, engine.context()), 1);
    // Three releases followed two loads, and the state stops at kPackageOpen instead of falling
    // below it.
    EXPECT_EQ(engine.slot(0)->state, qx::kPackageOpen);
    // The result tells whether the pointer lies in a package, not whether a reference was left:
    // alpha has none by now and still gives 1, while an array outside gives 0.
    EXPECT_EQ(qx::PKG_DropReference(alpha, engine.context()), 1);
    const unsigned char outside[4] = {};
    EXPECT_EQ(qx::PKG_DropReference(outside, engine.context()), 0);
}

TEST(DataPackage, CopiesCarryZeroBytesAfterTheData) {
    ScratchDir dir;
    dir.write("pack.dat", buildPackage(kListed, kMembers));
    Engine engine(dir);
    ASSERT_EQ(qx::PKG_OpenDataSlot("pack.dat", 0, engine.context(), 1), 1);
    uint32_t size = 0;
    unsigned char* copy = qx::PKG_LoadMemberCopy("alpha.dat", &size, engine.context());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(size, 10u);
    // The size leaves out the added zero: the data fills bytes 0 to 9 and byte 10 is the first one
    // after it.
    EXPECT_EQ(copy[10], 0);
    EXPECT_EQ(engine.slot(0)->state, qx::kPackageOpen) << "the copy holds no reference";
    qx::PKG_ReleaseMember(copy, engine.context());
}

TEST(DataPackage, OpensOtherFilesAsPlainDataButNotAsTheConfiguration) {
    ScratchDir dir;
    dir.write("plain.cfg", "[OCR Resource]\nResourceDir = x\n");
    Engine engine(dir);
    EXPECT_EQ(qx::PKG_OpenConfigPackage(engine.context(), dir.file("plain.cfg").c_str()), 0);
    // The last argument decides about files that are no package: with 1 they are refused, with 0
    // the next call takes the same file as plain data. Such a file is loaded at once, unlike a
    // package, whose data stays null until first use.
    EXPECT_EQ(qx::PKG_OpenDataSlot("plain.cfg", 0, engine.context(), 1), 0);
    ASSERT_EQ(qx::PKG_OpenDataSlot("plain.cfg", 1, engine.context(), 0), 1);
    EXPECT_NE(engine.slot(1)->data, nullptr);
    EXPECT_STREQ(engine.context()->slots[1].path, "plain.cfg");
    EXPECT_EQ(qx::PKG_OpenDataSlot("missing.dat", 2, engine.context(), 0), 0);
    // The file exists, so it is the slot number 5 that is refused.
    EXPECT_EQ(qx::PKG_OpenDataSlot("plain.cfg", 5, engine.context(), 0), 0);
}

TEST(DataPackage, OpensTheConfigurationAsSlotZeroWhenItIsAPackage) {
    ScratchDir dir;
    const std::string path = dir.write("engine.cfg", buildPackage({"engine.cfg"}, {{"engine.cfg", "[S]\nK=v\n"}}));
    Engine engine(dir);
    ASSERT_EQ(qx::PKG_OpenConfigPackage(engine.context(), path.c_str()), 1);
    // The name is kept as it was passed, here with its folder. The lookup below uses the same full
    // path and still finds the member by its file-name part.
    EXPECT_EQ(engine.context()->packageName, path);
    EXPECT_EQ(engine.member(path), "[S]\nK=v\n");
}

// Every way a package file can lie: each is refused, or its members are not served,
// and none is read beyond its bytes (the sanitizer build checks that).
TEST(DataPackage, RefusesLyingAndTruncatedPackages) {
    const std::string good = buildPackage(kListed, kMembers);
    const size_t first = enginetest::firstMemberOffset(good);
    struct Lie {
        const char* name;
        std::string bytes;
    };
    // All but the first start as good packages and are changed below by their index, so a new case
    // must go at the end or the numbers there must follow.
    std::vector<Lie> lies = {
        {"no magic", "ZX" + good.substr(2)},
        {"directory size 0", good},
        {"directory past the end", good},
        {"directory above 16 bits", good},
        {"record longer than the file", good},
        {"record shorter than its header", good},
        {"record length 0", good},
        {"directory entry length 0", good},
    };
    enginetest::setU32(lies[1].bytes, 12, 0);
    enginetest::setU32(lies[2].bytes, 12, static_cast<uint32_t>(good.size()));
    // The directory starts behind the header, so a size equal to the whole file runs past its end.
    enginetest::setU32(lies[3].bytes, 12, 0x10000);
    // This is the first value that does not fit in 16 bits; cut down to them it would read as 0.
    enginetest::setU32(lies[4].bytes, first, static_cast<uint32_t>(good.size()));
    // A record begins with its own length, header included. The plain header has 32 bytes, so 31
    // is just too short, and a walk that steps by a length of 0 would never move on.
    enginetest::setU32(lies[5].bytes, first, 31);
    enginetest::setU32(lies[6].bytes, first, 0);
    // The directory starts at byte 16 with the two-byte length of its first entry.
    lies[7].bytes[16] = lies[7].bytes[17] = 0;
    for (const Lie& lie : lies) {
        ScratchDir dir;
        dir.write("pack.dat", lie.bytes);
        Engine engine(dir);
        // The result is not checked, because a lie may be noticed on opening or only when a member
        // is asked for. Either way the member must not be served.
        qx::PKG_OpenDataSlot("pack.dat", 0, engine.context(), 0);
        EXPECT_EQ(engine.member("alpha.dat"), "<none>") << lie.name;
    }

    // A cut file serves a member only once its whole record is there.
    const size_t alphaEnd = first + 32 + 10;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        ScratchDir dir;
        dir.write("pack.dat", good.substr(0, cut));
        Engine engine(dir);
        qx::PKG_OpenDataSlot("pack.dat", 0, engine.context(), 0);
        EXPECT_EQ(engine.member("alpha.dat"), cut >= alphaEnd ? "ALPHA-DATA" : "<none>") << "cut at " << cut;
        // The last record ends with the file: the walk to it crosses the cut.
        EXPECT_EQ(engine.member("empty.dat"), "<none>") << "cut at " << cut;
    }
}

// The package is loaded whole on first use; a file that changed since it was opened
// must still carry the header that was read.
TEST(DataPackage, RefusesAPackageThatShrankAfterOpening) {
    ScratchDir dir;
    const std::string good = buildPackage(kListed, kMembers);
    dir.write("pack.dat", good);
    Engine engine(dir);
    ASSERT_EQ(qx::PKG_OpenDataSlot("pack.dat", 0, engine.context(), 1), 1);
    // Opening read only the header and directory, so the change shows on first use. The 20 bytes
    // left end four bytes into the directory.
    dir.write("pack.dat", good.substr(0, 20));
    EXPECT_EQ(engine.member("alpha.dat"), "<none>");
    // The failed load must not stick: once the file is whole again, the same open slot serves the
    // member without being reopened.
    dir.write("pack.dat", good);
    EXPECT_EQ(engine.member("alpha.dat"), "ALPHA-DATA");
}

}  // namespace
