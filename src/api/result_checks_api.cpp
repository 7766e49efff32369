// The exports that check recognised field lists: the frame-by-frame result merge and the
// plausibility of one recognition.
#include "api/guard.h"
#include "fid/ocr_id_check.h"
#include "fid/result_merge.h"
#include "qxbcr.h"

using namespace qx;

QX_API int QX_CheckResult(BField** kept, BField* newList) {
    return guarded(0, [&] { return IDC_CheckResult(kept, newList); });
}

QX_API int QX_IsRightOcrID(const BField* list) {
    return guarded(0, [&] { return list ? IDC_IsRightOcrId(list) : 0; });
}
