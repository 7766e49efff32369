#include "line_reading.h"

#include <memory>

#include "block/line_context.h"
#include "image/line_table.h"
#include "block/node_recognition.h"
#include "block/node_side.h"
#include "g2b/g2b_driver.h"
#include "image/image_record.h"
#include "image/kind_convert.h"
#include "image/block_tree.h"

namespace qxtools {
namespace {

struct NodeDeleter {
    void operator()(qx::LytBlock* node) const { qx::NODE_Free(&node); }
};

// Ink as one byte a pixel, 1 = ink: a gray or colour picture goes through the engine's
// binariser, a packed one is unpacked.
bool binarise(TMastImage& picture, qx::OcrOptions* options) {
    if (qx::IMG_IsByteBinary(&picture)) return true;
    if (qx::IMG_IsPacked(&picture)) return qx::IMG_UnpackBinary(&picture) != nullptr;
    return qx::G2B_Convert(&picture, options) == 1 && qx::IMG_IsByteBinary(&picture);
}

std::string joinedLines(const qx::LytBlock& node) {
    std::string text;
    if (!node.lines || !node.lines->entries) return text;
    for (int i = 0; i < node.lines->used; ++i) {
        const char* line = node.lines->entries[i].text;
        if (!line || !*line) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

}  // namespace

std::string readTextLine(StartedEngine& engine, TMastImage& picture) {
    qx::LrcContext& context = engine.lineContext();
    if (!binarise(picture, context.options)) return {};
    context.pageWidth = static_cast<uint32_t>(picture.width);
    context.pageHeight = static_cast<uint32_t>(picture.height);
    std::unique_ptr<qx::LytBlock, NodeDeleter> node(
        qx::NODE_Create(0, 0, picture.width - 1, picture.height - 1, qx::kBlockOrdinary));
    if (!node) return {};
    // Each file is a page of its own: no orientation decision carries over from the last.
    context.keepOrient = 0;
    qx::ENG_SetInputImage(&context, &picture, nullptr);
    qx::NODE_Recognize(&context, &picture, node.get());
    return joinedLines(*node);
}

}  // namespace qxtools
