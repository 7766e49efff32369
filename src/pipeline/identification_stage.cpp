// The field-identification stage body: the identification context gets the recognised
// tree and the card type, identifies and corrects the identity-card fields, and the
// pipeline takes its result set.
#include <iterator>

#include "engine/options.h"
#include "fid/fid_context.h"
#include "fid/fid_stage.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/recognition_stage.h"

namespace qx {

int SP_FID_Perform(PipelineContext* pipeline) {
    if (!pipeline) return 0;
    PipelineContext& p = *pipeline;
    p.fidResults = nullptr;
    if (!p.fid || !p.options) return 0;
    FidContext& fid = *p.fid;
    fid.root = p.tree;
    fid.kind = static_cast<int32_t>(p.options->cardType);
    if (!FID_PrepareContext(&fid)) return 0;
    fid.options = p.options;
    fid.image = p.image;
    for (int16_t& value : fid.region) value = 0;
    if (!IDC_PostProcessFields(&fid)) return 0;
    p.fidResults = fid.results;
    return 1;
}

}  // namespace qx
