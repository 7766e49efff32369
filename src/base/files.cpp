// Stream records over the runtime's file streams, whole-file loads with the rule for
// bare data-file names, and file-name parts of paths.
#include "base/files.h"

#include <algorithm>
#include <limits>

#include "base/memory.h"
#include "base/strings.h"

namespace qx {

namespace {

// Paths given as they stand may be as long as the system allows.
constexpr int kSystemPathBytes = 4096;
// File-name parts kept in data-file records are at most this long.
constexpr int kMaxFileNamePart = 39;
constexpr int kModeCharacters = 2;

bool isSeparator(char ch) { return ch == '/' || ch == '\\'; }

// A name with a folder part is opened as it stands, unless it starts with "./", which
// names the host program's folder as a bare name does.
bool opensAsItStands(const char* name) {
    const bool relativeToHost = name[0] == '.' && name[1] == '/';
    return STR_Chr(name, '/') && !relativeToHost;
}

bool copyIfFits(char* out, int outSize, const char* text) {
    if (STR_Len(text) >= outSize) return false;
    STR_Copy(out, text);
    return true;
}

bool hasFile(const StreamRecord* record) { return record && record->file; }

// The file's length, or -1 when it cannot be told; the position is back at the start.
long fileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return length;
}

unsigned char* readWhole(std::FILE* file, uint32_t* size) {
    const long length = fileLength(file);
    constexpr long kLargest = std::numeric_limits<uint32_t>::max() - kLoadPadding - 2;
    if (length <= 0 || length > kLargest) return nullptr;
    auto* buffer = static_cast<unsigned char*>(MEM_RawAlloc(static_cast<size_t>(length) + kLoadPadding + 2));
    if (!buffer) return nullptr;
    if (std::fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        MEM_RawFree(buffer);
        return nullptr;
    }
    for (int i = 0; i < kLoadPadding; ++i) buffer[length + i] = 0;
    if (size) *size = static_cast<uint32_t>(length);
    return buffer;
}

}  // namespace

bool resolveDataFilePath(const char* name, char* out, int outSize) {
    if (!name || !name[0] || !out || outSize < 1) return false;
    out[0] = '\0';
    if (opensAsItStands(name)) return copyIfFits(out, outSize, name);

    char folder[kMaxPathBytes];
    if (!hostProgramFolder(folder, sizeof folder)) return false;
    const int length = STR_Len(folder) + STR_Len(name);
    if (length >= kMaxPathBytes || length >= outSize) return false;
    STR_Copy(out, folder);
    STR_Cat(out, name);
    return true;
}

unsigned char* FIO_LoadWholeFile(const char* name, uint32_t* size) {
    if (size) *size = 0;
    char path[kSystemPathBytes];
    if (!resolveDataFilePath(name, path, sizeof path)) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    unsigned char* buffer = readWhole(file, size);
    std::fclose(file);
    return buffer;
}

StreamRecord* FIO_NewRecord(EngineContext* context) {
    auto* record = MEM_New<StreamRecord>();
    if (!record) return nullptr;
    record->mode[0] = 'r';
    record->context = ENG_ResolveContext(context);
    return record;
}

StreamRecord* FIO_Open(const char* path, const char* mode) {
    // A longer path would be cut to another file's name.
    if (!path || !path[0] || !mode || STR_Len(path) >= kMaxPathBytes) return nullptr;
    std::FILE* file = std::fopen(path, mode);
    if (!file) return nullptr;
    StreamRecord* record = FIO_NewRecord(nullptr);
    if (!record) {
        std::fclose(file);
        return nullptr;
    }
    STR_CopyN(record->mode, mode, kModeCharacters);
    record->file = file;
    return record;
}

void FIO_Close(StreamRecord* record) {
    if (!record) return;
    if (record->file) std::fclose(record->file);
    MEM_Free(record);
}

long FIO_Read(unsigned char* buffer, long size, long count, StreamRecord* record) {
    if (!hasFile(record) || !buffer || size < 1 || count < 1) return 0;
    return static_cast<long>(std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), record->file));
}

long FIO_Write(const unsigned char* buffer, long size, long count, StreamRecord* record) {
    if (!hasFile(record) || !buffer || size < 1 || count < 1) return 0;
    return static_cast<long>(std::fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), record->file));
}

long FIO_Read(char* buffer, long size, long count, StreamRecord* record) {
    if (!hasFile(record) || !buffer || size < 1 || count < 1) return 0;
    return static_cast<long>(std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), record->file));
}

long FIO_Write(const char* buffer, long size, long count, StreamRecord* record) {
    if (!hasFile(record) || !buffer || size < 1 || count < 1) return 0;
    return static_cast<long>(std::fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), record->file));
}

int FIO_Seek(StreamRecord* record, long offset, int origin) {
    if (!hasFile(record)) return -1;
    return std::fseek(record->file, offset, origin);
}

long FIO_Tell(StreamRecord* record) {
    if (!hasFile(record)) return -1;
    return std::ftell(record->file);
}

const char* PATH_FileNamePart(const char* path) {
    if (!path) return nullptr;
    const char* part = path;
    for (const char* p = path; *p; ++p)
        if (isSeparator(*p)) part = p + 1;
    return part;
}

int PATH_CopyFileName(const char* path, char* out, int outSize) {
    if (!path || !out || outSize < 1) return 0;
    STR_CopyN(out, PATH_FileNamePart(path), std::min(outSize - 1, kMaxFileNamePart));
    return 1;
}

char* PATH_ToNativeSeparators(char* path) {
    if (!path) return nullptr;
    for (char* p = path; *p; ++p)
        if (*p == '\\') *p = '/';
    return path;
}

EngineContext* ENG_ResolveContext(EngineContext* context) { return context; }

}  // namespace qx
