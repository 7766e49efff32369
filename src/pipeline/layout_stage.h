// The layout stage of the pipeline: points the layout context at the request's page,
// its components and run table, runs the layout and turns the finished tree into the
// line table that recognition works through.
#pragma once

namespace qx {

struct PipelineContext;

// Runs the layout stage and puts the page's width field back; 1 or 0.
int SP_LYT_Perform(PipelineContext* pipeline);
// The stage's work, with the page's width field holding its bytes per row: the tree in
// pipeline.tree and the accepted leaves in pipeline.lines; 1 or 0.
int SP_LYT_Run(PipelineContext* pipeline);
// Points the layout context at the page and starts its tree, without running layout or
// building the line table; the width field is left holding the bytes per row. 1 or 0.
int SP_LYT_Prepare(PipelineContext* pipeline);

}  // namespace qx
