// File access for the whole engine: stream records, whole-file loads, file-name parts
// and the rule that finds bare data-file names next to the host program.
//
// The name rule of FIO_LoadWholeFile: a name that contains "/" and does not begin with
// "./" is opened as it stands (an absolute path, or one relative to the working
// folder); any other name ("table.dat", "./table.dat") is taken relative to the folder
// of the host program's executable.
#pragma once

#include <cstdint>
#include <cstdio>

struct EngineContext;

namespace qx {

// An open file, or an open data package of the package layer: one record serves both.
struct DataPackage {
    char mode[4];              // the first two characters of the open mode, then zero
    std::FILE* file;           // null when closed
    uint32_t size;             // package: total size of the loaded data
    uint32_t firstMember;      // package: offset of the first member record
    unsigned char* data;       // package: the loaded package data
    unsigned char* header;     // package: the loaded header and directory
    uint16_t headerSize;       // package: 16
    uint16_t dirSize;          // package: size of the directory after the header
    int32_t state;             // package: 2 when open, plus one per member handed out;
                               //   kMemberView marks a member view
    EngineContext* context;    // or null
    uint8_t reserved[8];
};
using StreamRecord = DataPackage;

constexpr int32_t kMemberView = -2;
// Paths that the stream layer copies are at most this long, terminator included.
constexpr int kMaxPathBytes = 256;
// Zero bytes that FIO_LoadWholeFile puts after the data, so text parsers stop there.
constexpr int kLoadPadding = 3;

// A new record with mode "r", no file and state 0; null when it cannot be allocated.
StreamRecord* FIO_NewRecord(EngineContext* context);
// Opens the file with the mode and returns a new record; null for a null or empty path,
// a path of 256 characters or more, or a failed open.
StreamRecord* FIO_Open(const char* path, const char* mode);
// Closes the file and frees the record; null is ignored.
void FIO_Close(StreamRecord* record);
// Runtime read and write of count items of size bytes; 0 without a record or file.
long FIO_Read(unsigned char* buffer, long size, long count, StreamRecord* record);
long FIO_Write(const unsigned char* buffer, long size, long count, StreamRecord* record);
long FIO_Read(char* buffer, long size, long count, StreamRecord* record);
long FIO_Write(const char* buffer, long size, long count, StreamRecord* record);
// Runtime seek (0 on success) and position; -1 without a record or file, so that a
// seek on a closed record is never taken for a successful one.
int FIO_Seek(StreamRecord* record, long offset, int origin);
long FIO_Tell(StreamRecord* record);

// The whole file in a new buffer (MEM_RawAlloc, freed with MEM_Free) with 3 zero bytes
// after the data, and its size; null (and size 0) for a missing, empty or unreadable
// file. Bare names resolve against the host program's folder (see above).
unsigned char* FIO_LoadWholeFile(const char* name, uint32_t* size);
// The path FIO_LoadWholeFile opens for a name, in out; false when it does not fit or
// the host program's folder cannot be found.
bool resolveDataFilePath(const char* name, char* out, int outSize);

// The part after the last "/" or "\\" (the whole path when there is none; null for null).
const char* PATH_FileNamePart(const char* path);
// Copies the file-name part, at most min(outSize - 1, 39) characters; 1, or 0 for null
// arguments or no room.
int PATH_CopyFileName(const char* path, char* out, int outSize);
// Turns every "\\" of a path into the native separator "/" in place; returns the path.
char* PATH_ToNativeSeparators(char* path);
// The folder of the host program's executable, ending in "/", in out; false when it
// cannot be found or does not fit.
bool hostProgramFolder(char* out, int outSize);

// Returns the context unchanged; every package and stream function passes its context
// through here.
EngineContext* ENG_ResolveContext(EngineContext* context);

}  // namespace qx
