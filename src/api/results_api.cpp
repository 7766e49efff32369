// The exports that look up, allocate, free and print field lists.

#include "fid/field_records.h"
#include "api/guard.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/field_output.h"
#include "results/field_printers.h"
#include "results/json_printer.h"
#include "results/print_lines.h"

using namespace qx;


// Looks up, allocates, frees and prints linked lists of field records. The lookup follows next
// from the head and returns the first field of the wanted type, or null for an empty list or no
// match; the result points into the caller's list and is no copy, so it must not be used once that
// list is freed.
BField* QX_GetBField(BField* list, int type) {
    return guarded(static_cast<BField*>(nullptr), [&]() -> BField* {
        for (BField* field = list; field; field = field->next)
            if (field->type == type) return field;
        return nullptr;
    });
}

BField* QX_allocBField(QX_HANDLE, int n) {
    return guarded(static_cast<BField*>(nullptr), [&] { return FLD_AllocList(n); });
}

int QX_freeBField(QX_HANDLE, BField* field, int one) {
    return guarded(0, [&] {
        // A null field gives 0, so 1 tells that there was something to free.
        if (!field) return 0;
        FLD_FreeList(field, one);
        return 1;
    });
}

int QX_GetFieldText(QX_HANDLE, ...) { return 0; }

int QX_PrintFieldInfo(QX_HANDLE handle, BField* list, char* out, int size) {
    return guarded(0, [&] { return printFieldText(handle, list, out, size); });
}

int QX_PrintFieldInfo_JSON(QX_HANDLE handle, BField* list, char* out, int size) {
    return guarded(0, [&] { return printFieldJson(handle, list, out, size); });
}

int QX_PrintFieldDetail(QX_HANDLE handle, BField* list) {
    return guarded(0, [&] {
        printFieldDetail(handle, list);
        // Returns 0 after printing as well as after an exception, so the result does not tell the
        // two apart.
        return 0;
    });
}

int QX_PrintOcrInfo(QX_HANDLE handle, char* out, int size) {
    return guarded(0, [&] { return printOcrInfo(handle, out, size); });
}
