// The data-package layer: opens package files into the engine context's slots, finds
// members by name, and falls back to loose files. Package bytes come from files, so
// every field is read through a bounds-checked reader and a record that claims more
// than the file holds ends the search.
#include "config/data_package.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/byte_reader.h"
#include "base/bytes.h"
#include "base/files.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/strings.h"
#include "engine/engine_records.h"

namespace qx {

namespace {

constexpr unsigned char kMagic[2] = {'Z', 'W'};
constexpr uint32_t kDirectorySizeOffset = 12;
constexpr uint32_t kMaxDirectorySize = 0xFFFF;  // the record keeps 16 bits of it
constexpr uint32_t kEntryNameOffset = 6;
constexpr uint32_t kMemberNameOffset = 4;
constexpr uint32_t kShortMemberHeader = 32;
constexpr uint32_t kLongMemberHeader = 40;
constexpr uint32_t kLongHeaderMark = 31;       // a non-zero byte here means the long header
constexpr long kHeaderPadding = 5;             // zero bytes kept behind header and directory
constexpr long kCopyPadding = 10;              // zero bytes behind a member copy
constexpr int kPackageNameLength = 254;

// Whether the bytes at offset, before limit, begin with prefix (ASCII case ignored).
bool beginsWithNoCase(const ByteReader& data, uint64_t offset, uint64_t limit, const char* prefix, int length) {
    if (limit > data.size() || offset > limit || static_cast<uint64_t>(length) > limit - offset) return false;
    return STR_CmpNNoCase(reinterpret_cast<const char*>(data.bytes().data() + offset), prefix, length) == 0;
}

bool isSlotIndex(int slot) { return slot >= 0 && slot < kPackageSlots; }

bool isOpen(const PackageSlot& slot) { return slot.package && slot.package->state >= kPackageOpen; }

std::optional<uint32_t> directorySize(ByteReader file) {
    const bool magic = file.u8(0) == kMagic[0] && file.u8(1) == kMagic[1];
    const uint32_t size = file.u32be(kDirectorySizeOffset);
    if (!magic || !file.ok() || size == 0 || size > kMaxDirectorySize) return std::nullopt;
    return size;
}

void freePackage(DataPackage* package) {
    if (!package) return;
    if (package->header != package->data) MEM_Free(package->header);
    MEM_Free(package->data);
    package->header = package->data = nullptr;
    FIO_Close(package);
}

// Whether the package's directory has an entry of exactly this name (ASCII case
// ignored). An entry too short to hold its name ends the walk.
bool directoryLists(const DataPackage& package, const char* name) {
    const uint64_t end = kPackageHeaderSize + static_cast<uint64_t>(package.dirSize);
    ByteReader directory(package.header, end);
    uint64_t offset = kPackageHeaderSize;
    while (offset + kEntryNameOffset < end) {
        const uint32_t length = directory.u16be(offset);
        if (!directory.ok() || length <= kEntryNameOffset) return false;
        const std::optional<std::string_view> entry = directory.text(offset + kEntryNameOffset, end);
        if (!entry) return false;
        if (STR_CmpNoCase(entry->data(), name) == 0) return true;
        offset += length;
    }
    return false;
}

// Replaces the header-only state of a package by the whole file, which must still carry
// the header that was opened.
bool loadWholePackage(DataPackage& package, const char* path) {
    uint32_t length = 0;
    unsigned char* whole = FIO_LoadWholeFile(path, &length);
    const ByteReader file(whole, length);
    const std::optional<uint32_t> dirSize = directorySize(file);
    if (!dirSize || *dirSize != package.dirSize || !file.fits(0, kPackageHeaderSize + *dirSize)) {
        MEM_Free(whole);
        return false;
    }
    MEM_Free(package.header);
    package.header = package.data = whole;
    package.size = length;
    package.firstMember = kPackageHeaderSize + *dirSize;
    return true;
}

struct MemberRecord {
    uint64_t length;
    uint32_t headerSize;
};

// The record at offset, or nothing when it is cut short or claims more than the data.
std::optional<MemberRecord> memberRecordAt(ByteReader& data, uint64_t offset) {
    if (!data.fits(offset, kShortMemberHeader)) return std::nullopt;
    const uint64_t length = data.u32be(offset);
    const uint32_t headerSize = data.u8(offset + kLongHeaderMark) ? kLongMemberHeader : kShortMemberHeader;
    if (length < headerSize || !data.fits(offset, length)) return std::nullopt;
    return MemberRecord{length, headerSize};
}

// The first member whose name begins with name. A package whose member names merely
// begin with the requested one is matched by the first of them, as its data were built.
std::optional<MemberView> findMemberRecord(const DataPackage& package, const char* name) {
    ByteReader data(package.data, package.size);
    const int nameLength = STR_Len(name);
    uint64_t offset = package.firstMember;
    while (offset < package.size) {
        const std::optional<MemberRecord> record = memberRecordAt(data, offset);
        if (!record) return std::nullopt;
        if (beginsWithNoCase(data, offset + kMemberNameOffset, offset + record->headerSize, name, nameLength))
            return MemberView{package.data + offset + record->headerSize,
                              static_cast<uint32_t>(record->length - record->headerSize)};
        offset += roundUp4(record->length);
    }
    return std::nullopt;
}

std::string joined(const char* directory, const char* name) {
    std::string path = directory ? directory : "";
    path += name;
    return path;
}

// Opens the slot on path; name is what the slot remembers when the file is plain data.
int openSlot(const std::string& path, const char* name, int slot, EngineContext& context,
             bool packagesOnly) {
    PackageSlot& target = context.slots[slot];
    if (isOpen(target)) return 1;

    DataPackage* record = FIO_NewRecord(&context);
    if (!record) return 0;
    uint32_t size = 0;
    char* slotPath = nullptr;
    if (unsigned char* header = PKG_LoadPackageFile(path.c_str(), &size)) {
        if (!PKG_ParseHeader(header, record)) {
            MEM_Free(header);
            FIO_Close(record);
            return 0;
        }
        record->firstMember = kPackageHeaderSize + record->dirSize;
        slotPath = STR_Dup(path.c_str());
    } else {
        // The slot frees its data at close, so a member of another package comes as a
        // copy of its own: that package keeps its bytes and its count of references.
        record->data = packagesOnly ? nullptr : PKG_LoadMemberCopy(path.c_str(), &size, &context);
        if (!record->data) {
            FIO_Close(record);
            return 0;
        }
    }

    LOG_Printf("QXDAT : %s\n", path.c_str());
    if (slot == 0 && context.packageName) STR_CopyN(context.packageName, name, kPackageNameLength);
    record->size = size;
    record->state = kPackageOpen;
    freePackage(target.package);
    MEM_Free(target.path);
    target.package = record;
    target.path = slotPath ? slotPath : STR_Dup(name);
    return 1;
}

}  // namespace

int PKG_OpenDataSlot(const char* name, int slot, EngineContext* context, int packagesOnly) {
    if (!name || !context || !isSlotIndex(slot)) return 0;
    if (isOpen(context->slots[slot])) return 1;
    return openSlot(joined(context->dataDir, name), name, slot, *context, packagesOnly != 0);
}

// The configuration is tried as a package under the very name the profile reader
// would read it by, so that both look at the same file.
int PKG_OpenConfigPackage(EngineContext* context, const char* configName) {
    if (!context || !configName || !*configName) return 0;
    if (!openSlot(configName, configName, 0, *context, true)) return 0;
    if (context->packageName) STR_CopyN(context->packageName, configName, kPathLength - 1);
    return 1;
}

unsigned char* PKG_LoadPackageFile(const char* path, uint32_t* size) {
    if (size) *size = 0;
    char resolved[kMaxPathBytes];
    if (!path || !resolveDataFilePath(path, resolved, sizeof resolved)) return nullptr;
    StreamRecord* file = FIO_Open(resolved, "rb");
    if (!file) return nullptr;

    unsigned char head[kPackageHeaderSize];
    const bool seekable = FIO_Seek(file, 0, SEEK_END) == 0;
    const long length = seekable ? FIO_Tell(file) : -1;
    const bool headRead = length >= kPackageHeaderSize && length <= static_cast<long>(UINT32_MAX) &&
                          FIO_Seek(file, 0, SEEK_SET) == 0 &&
                          FIO_Read(head, 1, kPackageHeaderSize, file) == kPackageHeaderSize;
    const std::optional<uint32_t> dirSize =
        headRead ? directorySize(ByteReader(head, kPackageHeaderSize)) : std::nullopt;
    unsigned char* buffer = nullptr;
    if (dirSize) {
        const long wanted = kPackageHeaderSize + static_cast<long>(*dirSize);
        buffer = static_cast<unsigned char*>(MEM_Alloc(wanted + kHeaderPadding));
        const bool read = buffer && FIO_Seek(file, 0, SEEK_SET) == 0 && FIO_Read(buffer, 1, wanted, file) == wanted;
        if (!read) MEM_FreeAndNull(buffer);
    }
    FIO_Close(file);
    if (buffer && size) *size = static_cast<uint32_t>(length);
    return buffer;
}

int PKG_ParseHeader(unsigned char* buffer, DataPackage* record) {
    if (!buffer || !record) return 0;
    const std::optional<uint32_t> dirSize = directorySize(ByteReader(buffer, kPackageHeaderSize));
    if (!dirSize) return 0;
    record->header = buffer;
    record->dirSize = static_cast<uint16_t>(*dirSize);
    record->headerSize = kPackageHeaderSize;
    return 1;
}

int PKG_FindInSlot(const char* name, MemberView* view, int slot, EngineContext* context) {
    context = ENG_ResolveContext(context);
    if (!name || !context || !isSlotIndex(slot)) return 0;
    const PackageSlot& target = context->slots[slot];
    DataPackage* package = target.package;
    if (!package) return 0;
    // An empty name would match the first member of every package.
    const char* fileName = PATH_FileNamePart(name);
    if (!fileName || !*fileName) return 0;

    if (!package->data && package->header && directoryLists(*package, fileName))
        loadWholePackage(*package, target.path);
    if (!package->data) return 0;

    const std::optional<MemberView> member = findMemberRecord(*package, fileName);
    if (!member) return 0;
    if (view) *view = *member;
    return 1;
}

unsigned char* PKG_FindMember(const char* name, uint32_t* size, EngineContext* context) {
    context = ENG_ResolveContext(context);
    if (size) *size = 0;
    if (!name || !context) return nullptr;
    for (int slot = 0; slot < kPackageSlots; ++slot) {
        MemberView view{};
        if (!PKG_FindInSlot(name, &view, slot, context)) continue;
        ++context->slots[slot].package->state;
        if (size) *size = view.size;
        return view.data;
    }
    return nullptr;
}

unsigned char* PKG_LoadMember(const char* name, uint32_t* size, EngineContext* context) {
    if (unsigned char* member = PKG_FindMember(name, size, context)) return member;
    return FIO_LoadWholeFile(name, size);
}

unsigned char* PKG_LoadMemberCopy(const char* name, uint32_t* size, EngineContext* context) {
    uint32_t length = 0;
    unsigned char* member = PKG_FindMember(name, &length, context);
    if (!member) return FIO_LoadWholeFile(name, size);

    auto* copy = static_cast<unsigned char*>(MEM_Alloc(static_cast<long>(length) + kCopyPadding));
    if (copy) MEM_Copy(copy, member, length);
    PKG_DropReference(member, context);
    if (size) *size = copy ? length : 0;
    return copy;
}

// Package data are never freed through here, also when more references come back than
// were handed out: only the count stops at the open state.
int PKG_DropReference(const unsigned char* buffer, EngineContext* context) {
    context = ENG_ResolveContext(context);
    if (!buffer || !context) return 0;
    const auto at = reinterpret_cast<uintptr_t>(buffer);
    for (PackageSlot& slot : context->slots) {
        DataPackage* package = slot.package;
        if (!package || !package->data) continue;
        const auto begin = reinterpret_cast<uintptr_t>(package->data);
        // The end itself counts: an empty last member points there.
        if (at < begin || at > begin + package->size) continue;
        if (package->state > kPackageOpen) --package->state;
        return 1;
    }
    return 0;
}

int PKG_ReleaseMember(unsigned char* buffer, EngineContext* context) {
    if (!buffer) return 0;
    if (!PKG_DropReference(buffer, context)) MEM_Free(buffer);
    return 1;
}

int PKG_ReleaseData(unsigned char* buffer, EngineContext* context) { return PKG_ReleaseMember(buffer, context); }

void PKG_CloseAll(EngineContext* context) {
    context = ENG_ResolveContext(context);
    if (!context) return;
    for (PackageSlot& slot : context->slots) {
        freePackage(slot.package);
        MEM_Free(slot.path);
        slot = PackageSlot{};
    }
}

bool isSlotOpen(const EngineContext& context, int slot) {
    return isSlotIndex(slot) && isOpen(context.slots[slot]);
}

}  // namespace qx
