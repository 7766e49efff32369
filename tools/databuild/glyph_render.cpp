/*
 * Opens one font face and renders its characters to coverage bitmaps with FreeType. Each renderer
 * has its own library instance and face, opened by the constructor and closed by the destructor.
 * Failing to open throws, whereas a failed draw returns an empty Coverage.
 */
#include "databuild/glyph_render.h"

#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace qxdata {

// pixelSize remembers the size last set on the face; 0 means none yet, so the first draw sets it.
struct GlyphRenderer::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int pixelSize = 0;
};

GlyphRenderer::GlyphRenderer(const FontFace& face) : face_(face), ft_(std::make_unique<Library>()) {
    if (FT_Init_FreeType(&ft_->library)) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(ft_->library, face.file.c_str(), face.index, &ft_->face)) {
        // The destructor does not run when the constructor throws, so the library has to be closed
        // here.
        FT_Done_FreeType(ft_->library);
        throw std::runtime_error("cannot open font " + face.file);
    }
}

GlyphRenderer::~GlyphRenderer() {
    // The face goes first, since closing the library also destroys the faces still open in it.
    FT_Done_Face(ft_->face);
    FT_Done_FreeType(ft_->library);
}

bool GlyphRenderer::has(char32_t codePoint) const { return FT_Get_Char_Index(ft_->face, codePoint) != 0; }

Coverage GlyphRenderer::draw(char32_t codePoint, const DrawStyle& style) {
    FT_Face face = ft_->face;
    const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
    if (glyph == 0) return {};
    if (ft_->pixelSize != style.pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, style.pixelSize)) return {};
        // Recorded only after FreeType has accepted the size, so a failed change is tried again on
        // the next draw.
        ft_->pixelSize = style.pixelSize;
    }
    // Unhinted outlines: hinting snaps stems to the pixel grid, which no scan does.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return {};
    // Has to happen between loading and rendering, because rendering replaces the outline in the
    // slot with a bitmap. A strength of 64 is one pixel.
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && style.emboldenSixtyFourths > 0)
        FT_Outline_EmboldenXY(&face->glyph->outline, style.emboldenSixtyFourths, style.emboldenSixtyFourths);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return {};

    // The bitmap belongs to the face's glyph slot and the next load overwrites it, so the pixels
    // are copied out. Its rows lie pitch bytes apart, which can be more than the width.
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    Coverage out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    if (out.empty()) return {};
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<size_t>(y) * out.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    return out;
}

}  // namespace qxdata
