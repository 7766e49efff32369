// Loading a BIN_PATTERN file: the header, the index of kinds 2 and above, the template
// block and, from kind 6 on, the two prototype sub-records behind it. Every offset and
// count is checked against the file before the record is built; a file that does not
// hold what its header promises is refused.
#include "ocr/pattern_data.h"

#include <new>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/log.h"
#include "ocr/data_file.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

using namespace format;

// Where the template block starts, and the key rows of kinds 2 and above.
bool readIndex(ByteReader& file, PatternRecord& record, uint64_t& blockStart) {
    if (record.kind <= kKindNoSubKeys) {
        // The key rows stay zero here; readPattern has them built from the templates once the
        // block is read.
        blockStart = kPlainTemplateBlock;
        return true;
    }
    // The length is big-endian while the rows are little-endian. It counts from the first row and
    // may exceed the rows; the surplus is skipped because the template block starts at the end of
    // that length.
    const uint32_t indexLength = file.u32be(kIndexLength);
    if (!file.ok() || indexLength < static_cast<uint32_t>(kKeyRowsBytes)) return false;
    for (int k = 0; k < kKeyCount; ++k)
        for (int s = 0; s < kSubKeyCount; ++s)
            record.keyRows[k][s] = file.u32le(kKeyRows + k * kKeyRowBytes + s * 4);
    blockStart = kKeyRows + static_cast<uint64_t>(indexLength);
    return file.ok();
}

bool readTemplateBlock(ByteReader& file, PatternRecord& record, uint64_t start) {
    if (!file.fits(start, kBlockTemplates)) return false;
    const uint32_t blockLength = file.u32le(start + kBlockLength);
    record.templateCount = file.u32le(start + kBlockTemplateCount);
    record.templateLength = file.u32le(start + kBlockTemplateLength);
    record.packedTemplates = file.u32le(start + kBlockPackedFlag);
    record.templateLength16 = static_cast<uint16_t>(record.templateLength);
    const uint32_t minimum = minimumTemplateLength(record.kind, record.twoByteCodes(), record.packedTemplates);
    // The upper bound makes the 16-bit copy of the length equal to the full value in every record
    // that loads.
    if (record.templateLength < minimum || record.templateLength > 0xFFFF) return false;
    // The product needs 64 bits: 70,000 templates of 65,535 bytes come to 4,587,450,000, which
    // would wrap in 32 bits and pass the size check.
    const uint64_t templateBytes = uint64_t{record.templateCount} * record.templateLength;
    if (!file.fits(start + kBlockTemplates, templateBytes)) return false;
    // The sub-records of the staged kinds follow the block, so its length must cover it.
    if (isStagedKind(record.kind) &&
        (blockLength < kBlockTemplates + templateBytes || !file.fits(start, blockLength)))
        return false;
    // For staged kinds the span keeps the full stated length, because readSubRecords finds
    // sub-record A from the span's size. The span and the template pointers lead into the file
    // data, which must live as long as the record.
    record.templateBlock = file.sub(start, isStagedKind(record.kind) ? blockLength : kBlockTemplates + templateBytes);
    record.firstTemplate = record.templateBlock.data() + kBlockTemplates;
    record.currentTemplate = record.firstTemplate;
    return file.ok();
}

// Every index entry names a template of the list or the end of the list.
bool indexEntriesInRange(const PatternRecord& record) {
    for (const KeyRow& row : record.keyRows)
        for (uint32_t entry : row)
            if (entry > record.templateCount) return false;
    return true;
}

// One sub-record block: a BE length counted from its start, the data after `skip` bytes.
std::span<const uint8_t> subBlockData(ByteReader& file, uint64_t blockStart, uint64_t skip, uint64_t& next) {
    const uint32_t length = file.u32be(blockStart);
    // A length equal to skip passes but yields an empty span, which the caller refuses just like a
    // failed check.
    if (!file.ok() || length < skip || !file.fits(blockStart, length)) return {};
    // The next start may lie beyond the file when this block is the last; that matters only if
    // another block is read from there.
    next = blockStart + roundUp4(length);
    return file.sub(blockStart + skip, length - skip);
}

bool readSubRecords(ByteReader& file, PatternRecord& record, EngineContext* context) {
    // Measured from templateBlock, not firstTemplate, since the language filter may have moved
    // firstTemplate into keptTemplates, outside the file data.
    const uint64_t blockStart = static_cast<uint64_t>(record.templateBlock.data() - record.fileData);
    const uint8_t paddingByte = file.u8(kPatternPadding);
    // An oversized padding byte counts as no padding and does not refuse the file. The padding
    // shifts the data of A only.
    const int padding = paddingByte > kPatternMaxPadding ? 0 : paddingByte;
    uint64_t aStart = blockStart + roundUp4(record.templateBlock.size());
    uint64_t bStart = 0;
    uint64_t afterB = 0;
    const auto aData = subBlockData(file, aStart, kSubBlockHeader + padding, bStart);
    if (aData.empty()) return false;
    const auto bData = subBlockData(file, bStart, kSubBlockHeader, afterB);
    if (bData.empty()) return false;
    record.a = BIN_LoadSubRecord(record, aData, context, true);
    if (!record.a) return false;
    // A must be in the record first, because B shares its bit-distance table and shortlist.
    record.b = BIN_LoadSubRecord(record, bData, context, false);
    return record.b != nullptr;
}

bool readPattern(PatternRecord& record, int language, EngineContext* context) {
    ByteReader file(std::span<const uint8_t>(record.fileData, record.fileSize));
    if (!file.fits(0, kPatternHeaderSize)) return false;
    record.indexPresent = file.u8(kPatternIndexMark) == 1 ? 0 : 1;
    record.headerFlags = static_cast<int32_t>(file.u32be(kPatternFlags));
    const uint8_t kindByte = file.u8(kPatternKindByte);
    // The kind is a character counted from '0', so '6' gives 6 and ':' gives 10. A zero byte also
    // means kind 0, while a raw byte 5 gives -43 and is refused.
    const int kind = kindByte == 0 ? 0 : kindByte - '0';
    if (kind < 0 || kind > kKindMax) return false;
    record.kind = static_cast<uint16_t>(kind);

    uint64_t blockStart = 0;
    if (!readIndex(file, record, blockStart) || !readTemplateBlock(file, record, blockStart)) return false;
    // Checked against the file's own template count, before the language filter can lower it and
    // rebuild the rows.
    if (record.indexPresent && !indexEntriesInRange(record)) return false;
    // Kinds 0 and 1 bring no key rows; they are built from the templates.
    if (record.kind <= kKindNoSubKeys) BIN_RebuildPatternIndex(&record);
    BIN_KeepSingleBytePatterns(&record, language);
    if (isStagedKind(record.kind) && !readSubRecords(file, record, context)) return false;
    return true;
}

}  // namespace

PatternRecord* BIN_NewPatternRecord() {
    try {
        auto record = std::make_unique<PatternRecord>();
        record->ownTables = std::make_unique<ByteTables>();
        CC_FillByteTables(record->ownTables->weights.data(), record->ownTables->bitCounts.data());
        record->tables = record->ownTables.get();
        record->ownsByteTables = true;
        record->references = 1;
        record->indexPresent = 1;
        // Ownership passes to the caller, who gives it back through BIN_ReleasePattern. If an
        // allocation above throws, the unique_ptr frees the partly built record.
        return record.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

PatternRecord* BIN_LoadPattern(const char* path, int language, EngineContext* context) {
    DataFile file = loadDataFile(path, context);
    if (!file.data) return nullptr;
    if (!hasMagicAfterBlanks(file.bytes(), kPatternMagic, kMaxLeadingBlanks)) {
        releaseDataFile(file.data, context);
        return nullptr;
    }
    PatternRecord* record = BIN_NewPatternRecord();
    if (!record) {
        releaseDataFile(file.data, context);
        return nullptr;
    }
    record->context = context;
    PATH_CopyFileName(path, record->fileName, kFileNameLength);
    // From here the record owns the file data, so later failures release it through the record and
    // not directly.
    record->fileData = file.data;
    record->fileSize = file.size;
    bool loaded = false;
    try {
        loaded = readPattern(*record, language, context);
    } catch (const std::bad_alloc&) {
        // loaded is still false here, so running out of memory takes the same cleanup path as a
        // malformed file.
        LOG_Printf("Fail to allocate memory\n");
    }
    if (!loaded) {
        record->references = 1;
        BIN_ReleasePattern(&record);
        return nullptr;
    }
    return record;
}

void BIN_ReleasePattern(PatternRecord** variable) {
    if (!variable || !*variable) return;
    PatternRecord* record = *variable;
    // While other references remain, the record lives on and the caller's variable keeps its
    // value.
    if (--record->references > 0) return;
    releaseDataFile(record->fileData, record->context);
    delete record;
    *variable = nullptr;
}

}  // namespace qx
