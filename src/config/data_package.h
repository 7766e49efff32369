// Data packages: recognition data shipped as up to five package files of named
// members. Every loader asks this layer for a file by name; the open packages are
// searched first and a loose file is read when none holds the name. Opening a package
// reads only its header and directory; the first request for a name that the directory
// lists loads the whole package.
//
// Package file (numbers big-endian):
//   0   "ZW", then 2 bytes of zero        12  u32 directory size D (1 .. 65535)
//   16  directory: entries of { u16 entry length, 4 bytes, zero-terminated name }
//   16 + D  member records, each starting on a multiple of 4 bytes from the first:
//       { u32 record length L, zero-terminated name from +4, a 32-byte header
//         (40 bytes when the byte at +31 is not 0), then the L - header data bytes }
#pragma once

#include <cstdint>

#include "base/files.h"

struct EngineContext;

namespace qx {

// A member's bytes inside a loaded package.
struct MemberView {
    unsigned char* data;
    uint32_t size;
};

constexpr int kPackageHeaderSize = 16;
// DataPackage::state of an open slot; every member handed out adds one.
constexpr int32_t kPackageOpen = 2;

// Opens slot 0..4 on the data directory + name: a package (header and directory only)
// or, unless packagesOnly, any other file loaded whole as plain data. 1 when the slot
// is open, also when it already was.
int PKG_OpenDataSlot(const char* name, int slot, EngineContext* context, int packagesOnly);
// Opens the configuration file as the package of slot 0 when it is one; 1 or 0.
int PKG_OpenConfigPackage(EngineContext* context, const char* configName);
// The header and directory of a package file in a new buffer, and the file's length in
// size; null when the file is missing, shorter than its header, without the magic or
// with a directory size of 0 or above 65535.
unsigned char* PKG_LoadPackageFile(const char* path, uint32_t* size);
// Checks the magic and the directory size of a header buffer made by
// PKG_LoadPackageFile and makes it the record's header; 1 or 0.
int PKG_ParseHeader(unsigned char* buffer, DataPackage* record);
// 1 and the member in view when the slot's package holds a member whose name begins
// with the file-name part of name (ASCII case ignored).
int PKG_FindInSlot(const char* name, MemberView* view, int slot, EngineContext* context);
// The member's bytes inside an open package and their count, counting one reference;
// null when no open package holds it.
unsigned char* PKG_FindMember(const char* name, uint32_t* size, EngineContext* context);
// A package member, else the loose file loaded whole. Hand it back with PKG_ReleaseData.
unsigned char* PKG_LoadMember(const char* name, uint32_t* size, EngineContext* context);
// A private copy of a package member (zero bytes after the data), else the loose file
// loaded whole; the caller owns it and hands it back with PKG_ReleaseMember.
unsigned char* PKG_LoadMemberCopy(const char* name, uint32_t* size, EngineContext* context);
// Drops one reference when the buffer lies inside an open package's data; 1 for any
// buffer inside package data, else 0.
int PKG_DropReference(const unsigned char* buffer, EngineContext* context);
// Drops the reference of package data, or frees a buffer that is not package data.
int PKG_ReleaseMember(unsigned char* buffer, EngineContext* context);
// The same release under the name the data loaders use.
int PKG_ReleaseData(unsigned char* buffer, EngineContext* context);
// Frees every slot's header, data, record and path.
void PKG_CloseAll(EngineContext* context);
// Whether the slot holds an open package or plain data.
bool isSlotOpen(const EngineContext& context, int slot);

}  // namespace qx
