// Colour conversion of camera frames. The two 4:2:0 forms use fixed point in units of
// 1/10000; the 4:2:2 form works in floating point.
#include "card/camera_formats.h"

#include <algorithm>

namespace qx {

namespace {

// Three public converters locate the chrominance samples behind the luminance block and hand a
// per-pixel lambda to convert, which owns the argument check, the pixel loop and the bottom-up row
// order. The lambda pairs each luminance value with its shared chrominance samples and picks the
// fixed-point or the floating formula. Nothing is kept between calls.
struct Rgb {
    int red, green, blue;
};

int clampByte(int v) { return std::clamp(v, 0, 255); }

// Fixed-point conversion; green is taken from the clamped red and blue.
Rgb fixedPointColour(int y, int u, int v) {
    // Luminance 16 to 235 stretches to the full range: with u = v = 128, y = 16 gives 5068 / 10000
    // = 0 and y = 235 gives 255.
    const int red = clampByte((11644 * y + 15938 * v - 2221300) / 10000);
    const int blue = clampByte((11644 * y + 20238 * u - 2771300) / 10000);
    const int green = clampByte((19837 * y - 311710 - 5094 * red - 1942 * blue) / 10000);
    return {red, green, blue};
}

// Clamping comes before the half is added, so the cast rounds to nearest and 255.0 still ends at
// 255.
int roundedByte(double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0) + 0.5); }

Rgb floatingColour(int y, int crSample, int cbSample) {
    const double cr = crSample - 128;
    const double cb = cbSample - 128;
    return {roundedByte(y + 1.4022 * cr), roundedByte(y - 0.3456 * cb - 0.7145 * cr), roundedByte(y + 1.771 * cb)};
}

int halfUp(int n) { return (n + 1) / 2; }

// Writes every pixel, the frame's top row into the output's last row.
template <class ColourAt>
int convert(const uint8_t* frame, uint8_t* out, int width, int height, ColourAt colourAt) {
    // Rejects bad arguments before colourAt runs, so the callers' null plane pointers are never
    // read.
    if (!frame || !out || width < 1 || height < 1) return 0;
    for (int y = 0; y < height; ++y) {
        // Rows are written in reverse while the frame is still being read, so the two buffers must
        // not overlap.
        uint8_t* row = out + static_cast<long>(height - 1 - y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(x, y, static_cast<int>(frame[static_cast<long>(y) * width + x]));
            row[3 * x] = static_cast<uint8_t>(c.red);
            row[3 * x + 1] = static_cast<uint8_t>(c.green);
            row[3 * x + 2] = static_cast<uint8_t>(c.blue);
        }
    }
    return 1;
}

}  // namespace

int IMG_Nv12ToColor(const uint8_t* frame, uint8_t* out, int width, int height) {
    const uint8_t* pairs = frame ? frame + static_cast<long>(width) * height : nullptr;
    const long pairRow = 2L * halfUp(width);
    return convert(frame, out, width, height, [&](int x, int y, int luma) {
        const uint8_t* pair = pairs + (y / 2) * pairRow + 2L * (x / 2);
        return fixedPointColour(luma, pair[0], pair[1]);
    });
}

int IMG_I420ToColor(const uint8_t* frame, uint8_t* out, int width, int height) {
    const long planeRow = halfUp(width);
    const uint8_t* uPlane = frame ? frame + static_cast<long>(width) * height : nullptr;
    const uint8_t* vPlane = uPlane ? uPlane + planeRow * halfUp(height) : nullptr;
    return convert(frame, out, width, height, [&](int x, int y, int luma) {
        // For a 5 x 3 frame planeRow is 3, and pixel (4, 2) reads sample 1 * 3 + 2 = 5, the last
        // of six.
        const long at = (y / 2) * planeRow + x / 2;
        return fixedPointColour(luma, uPlane[at], vPlane[at]);
    });
}

int IMG_Yuv422ToColor(const uint8_t* frame, uint8_t* out, int width, int height) {
    const long planeRow = halfUp(width);
    const uint8_t* crPlane = frame ? frame + static_cast<long>(width) * height : nullptr;
    const uint8_t* cbPlane = crPlane ? crPlane + planeRow * height : nullptr;
    return convert(frame, out, width, height, [&](int x, int y, int luma) {
        // Only x is halved, because these planes hold a chrominance row for every image row.
        const long at = y * planeRow + x / 2;
        return floatingColour(luma, crPlane[at], cbPlane[at]);
    });
}

}  // namespace qx
