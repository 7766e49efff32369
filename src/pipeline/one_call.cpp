// The version text, the language-pack test and the one-call read of a card file.
#include "pipeline/one_call.h"

#include <cstring>
#include <string>

#include "base/memory.h"
#include "block/node_recognition.h"
#include "config/data_package.h"
#include "engine/engine_records.h"
#include "fid/fid_stage.h"
#include "fid/field_records.h"
#include "g2b/g2b_driver.h"
#include "image/image_crop.h"
#include "image/image_loader.h"
#include "image/image_record.h"
#include "image/jpeg_file.h"
#include "layout/layout_context.h"
#include "pipeline/engine_start.h"
#include "pipeline/field_output.h"
#include "pipeline/request.h"

namespace qx {

namespace {

constexpr char kLibraryName[] = "QXBCR ";
constexpr char kVersion[] = "V2.4.2";
constexpr char kBuildMark[] = "dv";
constexpr int kTagRoom = 256;

// The recogniser kind of Chinese text, which identity cards need.
constexpr int kChineseKind = 2;
constexpr int kSaveLevel = 1;

// Each flag is a separate bit, and bit 1 stays free because languageSupport sets it without
// looking for a file.
struct LanguagePack {
    const char* file;
    int flag;
};
constexpr LanguagePack kLanguagePacks[] = {{"add_CH.txt", 2}, {"add_EU.txt", 4}, {"add_RS.txt", 8}};

// Joins the tags in array order with nothing between them. The writers' return values are not
// looked at; the buffer is zeroed for each one, so a writer that leaves it alone adds an empty
// string.
std::string moduleTags() {
    using TagWriter = int (*)(char*, int);
    const TagWriter writers[] = {OCR_GetVersion, G2B_GetVersionHook, LYT_GetVersionTag, FID_GetVersion};
    std::string tags;
    for (TagWriter write : writers) {
        char tag[kTagRoom] = {};
        write(tag, kTagRoom);
        tags += tag;
    }
    return tags;
}

// The engine of one call: started on a handle block of its own, closed and freed with it.
class OneCallEngine {
public:
    // block_ is declared before handle_ and so is set first, which lets handle_ start out as the
    // same address.
    OneCallEngine() : block_(static_cast<EngineHandle*>(MEM_Alloc(QX_HANDLE_BLOCK_SIZE))), handle_(block_) {}
    ~OneCallEngine() {
        if (!block_) return;
        // This also runs after a start that failed. The engine calls get the address of handle_
        // and could change it, so the free uses the address kept in block_.
        SP_CloseEngine(&handle_);
        MEM_Free(block_);
    }
    // A copy would close and free the same block a second time.
    OneCallEngine(const OneCallEngine&) = delete;
    OneCallEngine& operator=(const OneCallEngine&) = delete;

    bool allocated() const { return block_ != nullptr; }
    int start(const char* dataDir, const char* configFile) {
        // An empty folder name is passed on as null, the same as no folder.
        const char* directory = dataDir && *dataDir ? dataDir : nullptr;
        return SP_StartEngine(&handle_, directory, configFile, kChineseKind, kDocIdCardKind, 1);
    }
    QX_HANDLE handle() const { return handle_; }

private:
    static constexpr int kDocIdCardKind = 1;
    EngineHandle* block_;
    QX_HANDLE handle_;
};

// Owns the picture and the field list of one read, so every early return frees both.
struct FieldsAndImage {
    TMastImage* image = nullptr;
    BField* fields = nullptr;
    ~FieldsAndImage() {
        FLD_FreeList(fields, 0);
        IMG_Free(&image);
    }
};

// Four zeros stand for "no region"; a region that merely starts at 0,0 still counts.
bool hasRegion(const int16_t region[4]) { return region[0] || region[1] || region[2] || region[3]; }

// The crop is a picture of its own and is freed here; with a null path nothing is written.
void saveCardRegion(const TMastImage& image, const int16_t region[4], const char* path) {
    const ImageRect rect{region[0], region[1], region[2], region[3]};
    TMastImage* card = IMG_Crop(&image, &rect);
    if (!card) return;
    if (path) saveJpegFile(card, path, kSaveLevel);
    IMG_Free(&card);
}

}  // namespace

int versionString(char* buffer, int size) {
    if (!buffer || size < 1) return 1;
    std::string text = std::string(kLibraryName) + kVersion + kBuildMark;
    // The request mark sits in the output buffer itself, so it has to be read before the copy
    // below overwrites it.
    if (buffer[0] == '1') text += "." + moduleTags();
    // One byte is kept for the terminator: size 8 gives "QXBCR V", and size 1 gives an empty
    // string.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

int languageSupport(QX_HANDLE handle, const char* directory, int* flags) {
    if (!flags) return 0;
    *flags = 1;
    EngineContext* context = contextOf(handle);
    for (const LanguagePack& pack : kLanguagePacks) {
        // The folder and file name are joined as they stand, so the folder must end in its
        // separator; a null folder leaves the bare file name.
        const std::string path = std::string(directory ? directory : "") + pack.file;
        uint32_t size = 0;
        // Only the presence of the list matters, so the copy is released at once. Finding the
        // first and third lists gives 1 + 2 + 8 = 11.
        if (unsigned char* copy = PKG_LoadMemberCopy(path.c_str(), &size, context)) {
            *flags |= pack.flag;
            PKG_ReleaseMember(copy, context);
        }
    }
    return 1;
}

int readIdentityFile(const char* dataDir, const char* configFile, const char* imageFile, char* out,
                     const char* imageJpeg, const char* cardJpeg) {
    char json[kOneCallJsonBytes] = {};
    OneCallEngine engine;
    if (!engine.allocated()) return kOneCallNoMemoryOrFile;
    const int started = engine.start(dataDir, configFile);
    if (started == 0) return kOneCallNoStart;
    // Any other start result goes to the caller unchanged, so 0 is the only one turned into
    // kOneCallNoStart.
    if (started != 1) return started;

    // Declared after the engine and therefore destroyed before it: the fields and picture are
    // freed while the engine is still open.
    FieldsAndImage read;
    read.image = imageFile ? loadImageFile(imageFile) : nullptr;
    if (!read.image) return kOneCallNoMemoryOrFile;
    const int result = SP_DoImage(engine.handle(), read.image, &read.fields);
    if (result != 1) return result;
    // A request that succeeds without fields still returns 1; out then receives an empty string
    // and no JPEG is saved.
    if (read.fields) {
        printFieldJson(engine.handle(), read.fields, json, kOneCallJsonBytes);
        if (imageJpeg) saveJpegFile(read.image, imageJpeg, kSaveLevel);
        if (hasRegion(read.fields->cardRegion)) saveCardRegion(*read.image, read.fields->cardRegion, cardJpeg);
    }
    if (out) {
        // Ends the text inside the array whatever the printer wrote, which bounds the strlen
        // below. On the earlier returns out is left untouched.
        json[kOneCallJsonBytes - 1] = '\0';
        std::memcpy(out, json, std::strlen(json) + 1);
    }
    return 1;
}

}  // namespace qx
