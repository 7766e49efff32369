// Field lists and engines for the result tests: lists built from a table of fields, and
// a started engine made of plain records so that the printing exports have an engine to
// look at.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/field_keys.h"
#include "fid/field_records.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"

namespace fieldtest {

struct Field {
    int type;
    std::string text;
    std::vector<int16_t> rect = {0, 0, 0, 0};
};

struct ListDeleter {
    void operator()(BField* list) const { qx::FLD_FreeList(list, 0); }
};
using List = std::unique_ptr<BField, ListDeleter>;

inline List listOf(std::initializer_list<Field> fields) {
    BField* head = qx::FLD_AllocList(static_cast<int>(fields.size()));
    BField* record = head;
    for (const Field& field : fields) {
        record->type = static_cast<int16_t>(field.type);
        qx::FLD_SetText(field.text.c_str(), record);
        for (int i = 0; i < 4; ++i) record->rect[i] = field.rect[static_cast<size_t>(i)];
        record = record->next;
    }
    return List(head);
}

// Options with the identity-card keys at their defaults (no configuration is read).
struct Options {
    qx::OcrOptions* options = qx::CFG_CreateOptions();
    Options() {
        options->docKind = qx::kDocIdCard;
        options->language = kKindChinese;
        qx::FID_IdCardKeyTable(options, nullptr);
    }
    ~Options() { qx::CFG_FreeOptions(&options); }
    qx::FieldKeySlot* slots() const { return options->fieldKeys; }
};

// A handle whose engine looks started: an engine record with a pipeline and options.
struct StartedEngine : Options {
    EngineHandle* block = static_cast<EngineHandle*>(std::calloc(1, QX_HANDLE_BLOCK_SIZE));
    qx::EngineRecord record{};
    qx::PipelineContext pipeline{};
    StartedEngine() {
        qx::ENG_InitContext(&block->context);
        block->context.options = options;
        record.context = &block->context;
        record.pipeline = &pipeline;
        pipeline.options = options;
        pipeline.engine = &block->context;
        block->engine = &record;
    }
    ~StartedEngine() { std::free(block); }
    QX_HANDLE handle() const { return block; }
};

}  // namespace fieldtest
