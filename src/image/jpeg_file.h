// JPEG files: saving an image with a quality that follows a caller's level and the
// image's size, turning an image into 8-bit samples, and two small readers.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>

#include <jpeglib.h>

#include "image/image_record.h"

namespace qx {

// What the file writer compresses: rows of width * components bytes (gray samples, or
// red, green, blue), top row first.
struct JpegSamples {
    unsigned char** rows;
    int width;
    int height;
    int components;  // 1 or 3
    int quality;     // 0..100
    int xDensity;    // dots per inch
    int yDensity;
};

// The quality for a caller's level (0: always 90; 1 low, 3 high, any other the middle)
// and the image's pixel count; byte-binary images have a table of their own.
int jpegQualityFor(const TMastImage& image, int level);
// Saves the image as a JPEG file, binary images as black ink on white; 1 when written.
int saveJpegFile(const TMastImage* image, const char* path, int level);
// Converts the image in place to 8-bit samples: packed binary to gray (ink 0,
// background 255), gray and byte binary to gray, colour kept; 1, or 0.
int convertToJpegSamples(TMastImage* image);
// Compresses the samples into a new file; 1 when written, 0 (and no file left behind)
// otherwise.
int JPG_WriteFile(const char* path, const JpegSamples* samples);

// libjpeg's error manager with a way back to the caller: the error exit prints the
// library's message and jumps to escape. The job's client_data points at the trap.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};
// The error exit of the trap: prints the message and jumps back to the caller.
[[noreturn]] void JPG_ErrorExit(j_common_ptr job);
// The library's message printer: the formatted message and a line end, on the log's
// error channel, where the library's own printer wrote it.
void JPG_OutputMessage(j_common_ptr job);
// The library's message filter with one change: a file that ends before its picture
// does is an error, not a warning, so that a cut-short file never loads as a whole
// picture with its missing part filled in. Other warnings and traces go as before.
void JPG_EmitMessage(j_common_ptr job, int level);
// Installs the trap as the error manager of a compression or decompression job.
template <class Job>
void installJpegTrap(Job& job, JpegErrorTrap& trap) {
    job.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JPG_ErrorExit;
    trap.manager.output_message = JPG_OutputMessage;
    trap.manager.emit_message = JPG_EmitMessage;
    job.client_data = &trap;
}

struct RawFree {
    void operator()(unsigned char* block) const;
};
// Gray pixels of a whole JPEG file, width bytes a row, no padding.
struct JpegGray {
    std::unique_ptr<unsigned char, RawFree> pixels;
    int width = 0;
    int height = 0;
};
struct JpegInfo {
    int width;
    int height;
    int components;
};

// Reads a JPEG file as gray, three components weighted (11 first + 59 second + 30
// third) / 100; nothing when the file does not open or does not decode.
std::optional<JpegGray> JPG_ReadGrayFile(const char* path);
// The decoded width, height and component count of a JPEG file.
std::optional<JpegInfo> JPG_ReadFileInfo(const char* path);

}  // namespace qx
