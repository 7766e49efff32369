// What the pipeline asks of the modules behind its stages: creating and freeing their
// contexts, forgetting what a reset of the stage results has freed, and running each
// stage's body. Every link to a stage module stands here and nowhere else; a module
// that is not part of the engine has no context in the pipeline, and its stage then has
// nothing to run.
#pragma once

#include "pipeline/pipeline_context.h"

namespace qx {

// Contexts, created in this order; false fails the pipeline's creation.
bool createPreprocessingContext(PipelineContext& pipeline);
bool createLayoutContext(PipelineContext& pipeline);
// Reads the configuration for the recogniser kind while it creates the context.
bool createRecognitionContext(PipelineContext& pipeline, int kind);
void giveLayoutTheOptions(PipelineContext& pipeline);
bool createIdentificationContext(PipelineContext& pipeline, int kind);
// Frees the pre-processing, layout, recognition and identification contexts.
void freeStageContexts(PipelineContext& pipeline);
// Frees the tables that the engine's code conversion loaded.
void releaseCodeTables(PipelineContext& pipeline);

// Clears the stage contexts' references to what a reset frees.
void forgetComponents(PipelineContext& pipeline);
void forgetLineCount(PipelineContext& pipeline);
// Frees the page's layout tree with the recognition records hung on it.
void freePageTree(PipelineContext& pipeline);
void clearRecognitionText(PipelineContext& pipeline);
void releaseIdentificationResults(PipelineContext& pipeline);

// The last text line recognition produced, or null.
const char* lastRecognisedLine(const PipelineContext& pipeline);

// The stage bodies; 1 success, 0 failure, and for recognition 3 and 4 as well.
int runRotationCheck(PipelineContext& pipeline);
int runPreprocessing(PipelineContext& pipeline);
int runLayout(PipelineContext& pipeline);
int runRecognition(PipelineContext& pipeline);
int runIdentification(PipelineContext& pipeline);

}  // namespace qx
