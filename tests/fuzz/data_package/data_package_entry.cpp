// The data-package reader: the file opened as slot 0, then members asked for by the
// names the shipped data use, each loaded as package data and as a private copy.
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"

namespace qxfuzz {

int fuzzDataPackage(const uint8_t* data, size_t size) {
    writeInput("package.dat", data, size);
    Context context;
    if (!qx::PKG_OpenDataSlot("package.dat", 0, context.get(), 1)) return 0;
    for (const char* name : {"thresholds.bin", "latin.pat", "a", "hanzi1.pat"}) {
        uint32_t length = 0;
        if (unsigned char* member = qx::PKG_LoadMember(name, &length, context.get()))
            qx::PKG_ReleaseData(member, context.get());
        if (unsigned char* copy = qx::PKG_LoadMemberCopy(name, &length, context.get()))
            qx::PKG_ReleaseMember(copy, context.get());
    }
    return 0;
}

}  // namespace qxfuzz
