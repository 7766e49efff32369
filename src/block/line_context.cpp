// Creation and release of the line-recogniser context, the hand-over of a page for
// recognition, and the debug dump of recognised nodes.
#include "block/line_context.h"

#include <string>
#include <string_view>

#include "image/line_table.h"
#include "base/bytes.h"
#include "base/memory.h"
#include "base/strings.h"
#include "config/config_file.h"
#include "ocr/recognition_config.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "engine/progress.h"
#include "image/image_record.h"
#include "image/block_tree.h"
#include "ocr/ocr_resources.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

// Orientation modes of the options: 1 checks the direction, 2 also reads turned lines.
constexpr uint16_t kCheckDirection = 1;
// Mode 2 includes mode 1: ENG_SetInputImage switches on both orientation checks for it.
constexpr uint16_t kCheckTurned = 2;

// A dump record stays below this many bytes; further lines that would not fit are left out.
constexpr size_t kDumpRecordLimit = 512;
constexpr std::string_view kDumpLineEnd = "\r\n";

// ownsResources is set after a successful load and not before, so LRC_FreeContext releases
// resources loaded here and leaves alone those the context was handed by someone else.
bool readResources(LrcContext& context, int kind) {
    context.resources = CFG_ReadConfig(context.engine, kind);
    if (!context.resources) return false;
    context.ownsResources = 1;
    return true;
}

const FeatureWorkRecord* mainWorkOf(const OcrResources* resources) {
    return resources && resources->main ? resources->main->work : nullptr;
}

bool dumpsNodes(const LrcContext& context) {
    return context.options && (context.options->procFlags & kProcDebug) != 0;
}

// Null when the allocation fails. length is not set here, so the buffer relies on MEM_New handing
// out zeroed memory.
DumpBuffer* ensureDumpBuffer(LrcContext& context) {
    if (!context.dump) {
        context.dump = MEM_New<DumpBuffer>();
        if (context.dump) context.dump->capacity = kDumpCapacity;
    }
    return context.dump;
}

// Sixteen bytes hold any int in the formats used below: -2147483648, the trailing space and the
// terminator take 13.
std::string formatted(const char* format, int value) {
    char text[16];
    STR_Printf(text, format, value);
    return text;
}

std::string_view textOf(const QX_LineEntry& entry) { return entry.text ? std::string_view(entry.text) : ""; }

// "// x y w h slant first-line", then every further line with text below the first,
// indented to the width of that prefix.
std::string dumpRecord(const LytBlock& node, const LineTable& table) {
    std::string record = "// ";
    for (const int value : {static_cast<int>(node.x), static_cast<int>(node.y), static_cast<int>(node.w),
                            static_cast<int>(node.h)})
        record += formatted("%4d ", value);
    record += formatted("%2d ", node.slant);
    const size_t indent = record.size();

    // With numbers that fit their fields the prefix is 3 + 4 * 5 + 3 = 26 bytes, which leaves 512
    // - 1 - 2 - 26 = 483 for the first line. A longer one is cut, so the record ends at 511 bytes
    // at most.
    const size_t room = kDumpRecordLimit - 1 - kDumpLineEnd.size() - indent;
    record += table.used > 0 ? textOf(table.entries[0]).substr(0, room) : std::string_view();
    record += kDumpLineEnd;
    for (int i = 1; i < table.used; ++i) {
        const std::string_view text = textOf(table.entries[i]);
        if (text.empty()) continue;
        // The first line that does not fit ends the record, even if a shorter one follows; lines
        // after the first are written whole or not at all.
        if (record.size() + indent + text.size() + kDumpLineEnd.size() >= kDumpRecordLimit) break;
        record.append(indent, ' ');
        record += text;
        record += kDumpLineEnd;
    }
    return record;
}

void appendRecord(DumpBuffer& dump, const std::string& record) {
    // A record that does not fit is dropped whole. Refusing equality too keeps one byte free for
    // the terminator written behind the text.
    if (dump.length + static_cast<long>(record.size()) >= dump.capacity) return;
    MEM_Copy(dump.text + dump.length, record.data(), static_cast<long>(record.size()));
    dump.length += static_cast<int32_t>(record.size());
    dump.text[dump.length] = '\0';
}

}  // namespace

int LRC_CreateContext(LrcContext** variable, int kind, EngineContext* engine) {
    if (!variable) return 0;
    LrcContext* context = *variable ? *variable : MEM_New<LrcContext>();
    if (!context) return 0;
    context->engine = engine;
    context->options = engine ? engine->options : nullptr;
    // A reused context that still holds resources keeps them, and kind is then not looked at.
    if (!context->resources && !readResources(*context, kind)) {
        // This nulls just the local pointer, so the caller's is cleared separately; otherwise a
        // reused context would leave it dangling.
        LRC_FreeContext(&context);
        *variable = nullptr;
        return 0;
    }
    *variable = context;
    context->mainWork = mainWorkOf(context->resources);
    SP_ReportProgress(context->options, kProgressPoll);
    // On a cancel the context is complete and already stored in *variable, so the caller still has
    // to free it.
    return context->options && isCancelled(*context->options) ? kRunCancelled : 1;
}

void LRC_FreeContext(LrcContext** variable) {
    if (!variable || !*variable) return;
    LrcContext& context = **variable;
    // mainWork points into the resources, which is why it is cleared once they are gone.
    if (context.ownsResources) CFG_FreeResources(&context.resources);
    context.mainWork = nullptr;
    MEM_Free(context.dump);
    IMG_Free(&context.workImage);
    IMG_Free(&context.keptBlockImage);
    for (TMastImage*& kept : context.keptImages) IMG_Free(&kept);
    // Left behind only when a node's recognition did not come to its end.
    MEM_Free(context.lineRects);
    MEM_Free(context.lastText.text);
    MEM_FreeAndNull(*variable);
}

void ENG_SetInputImage(LrcContext* context, TMastImage* image, LytBlock* node) {
    if (!context) return;
    context->inputImage = image;
    context->imageSet = 1;
    context->inputNode = node;
    // keepOrient works for one call: it is cleared below, so the following page presets its checks
    // from the mode again.
    if (!context->keepOrient && context->options) {
        OcrOptions& options = *context->options;
        options.orientationRun = options.orientation;
        options.orientCheck1 = options.orientation == kCheckDirection || options.orientation == kCheckTurned;
        options.orientCheck2 = options.orientation == kCheckTurned;
    }
    context->keepOrient = 0;
    context->baselineCount = 0;
}

int NODE_Dump(LrcContext* context, LytBlock* node) {
    if (!context || !node) return 0;
    const LineTable* table = node->lines;
    // Having nothing to dump counts as success; 0 is left for null arguments and a failed
    // allocation.
    if (!table || !table->entries || !dumpsNodes(*context)) return 1;
    DumpBuffer* dump = ensureDumpBuffer(*context);
    if (!dump) return 0;
    appendRecord(*dump, dumpRecord(*node, *table));
    return 1;
}

}  // namespace qx
