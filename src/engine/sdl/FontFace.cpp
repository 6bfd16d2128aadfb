/*
 * Turns UTF-8 text into glyph indices and glyph indices into grey coverage bitmaps, for one font
 * at one pixel size. Open makes a FreeType size object on a face it does not own and works out the
 * line metrics once. Shape only looks up indices; Render does the loading, slanting, thickening
 * and rasterising, and returns a view into the face's glyph slot, so a caller copies the pixels
 * before rendering again.
 */
#include "engine/sdl/FontFace.h"

#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

namespace engine::sdl {

namespace {
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

// Rounds 26.6 fixed point up to whole pixels: 64 stays 1, while 65 becomes 128 and so 2.
int Ceil26(FT_Long v) {
    return static_cast<int>((v + 63) & -64) / 64;
}

// The next character of UTF-8 text, as SDL_ttf reads it: a broken sequence is U+FFFD.
char32_t NextChar(std::string_view s, std::size_t& i) {
    constexpr char32_t kBad = 0xFFFD;
    const auto b = static_cast<unsigned char>(s[i++]);
    int more = 0;
    char32_t c = 0;
    if (b < 0x80) return b;
    if ((b & 0xE0) == 0xC0) {
        c = b & 0x1F;
        more = 1;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F;
        more = 2;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07;
        more = 3;
    } else {
        return kBad;
    }
    for (; more > 0; --more) {
        // The byte that breaks a sequence is not consumed, so it starts the next character: C3 41
        // gives U+FFFD and then A.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kBad;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) return kBad;
    return c;
}
}  // namespace

std::optional<FontFace> FontFace::Open(FT_Face face, int pixelSize, bool bold, bool italic) {
    if (!face || !FT_IS_SCALABLE(face) || pixelSize <= 0) return std::nullopt;
    // The default constructor is private, so std::optional cannot build the value in place; a
    // temporary is moved in.
    std::optional<FontFace> f(FontFace{});
    f->face_ = face;
    if (FT_New_Size(face, &f->sizeObject_) != 0) {
        f->sizeObject_ = nullptr;
        return std::nullopt;
    }
    // FT_Set_Char_Size acts on the face's active size, so the new one is activated first. With a
    // resolution of 0 FreeType assumes 72 dpi, which makes a point one pixel. On failure the
    // destructor of f frees the size object.
    if (FT_Activate_Size(f->sizeObject_) != 0 || FT_Set_Char_Size(face, 0, pixelSize * 64, 0, 0) != 0)
        return std::nullopt;
    f->size_ = pixelSize;
    const FT_Fixed scale = face->size->metrics.y_scale;
    f->ascent_ = Ceil26(FT_MulFix(face->ascender, scale));
    f->height_ = Ceil26(FT_MulFix(face->ascender - face->descender, scale));
    f->lineSkip_ = Ceil26(FT_MulFix(face->height, scale));
    // Whole pixels only, by integer division: 24 pixels per em gives 2 * 64 = 128, and anything
    // below 10 gives 0, so no thickening.
    if (bold) f->boldStrength_ = static_cast<int>(face->size->metrics.y_ppem / 10) * 64;
    f->italic_ = italic;
    // A size's hinting state (its interpreter, stack and storage) is set up by its first glyph load and
    // kept; loading one glyph now makes that part of opening the size, not of drawing its first text.
    FT_Load_Glyph(face, 0, kLoadFlags);
    return f;
}

FontFace::~FontFace() {
    if (sizeObject_) FT_Done_Size(sizeObject_);
}

FontFace::FontFace(FontFace&& other) noexcept
    : face_(other.face_),
      sizeObject_(std::exchange(other.sizeObject_, nullptr)),
      size_(other.size_),
      ascent_(other.ascent_),
      height_(other.height_),
      lineSkip_(other.lineSkip_),
      boldStrength_(other.boldStrength_),
      italic_(other.italic_) {}

FontFace& FontFace::operator=(FontFace&& other) noexcept {
    if (this != &other) {
        if (sizeObject_) FT_Done_Size(sizeObject_);
        face_ = other.face_;
        sizeObject_ = std::exchange(other.sizeObject_, nullptr);
        size_ = other.size_;
        ascent_ = other.ascent_;
        height_ = other.height_;
        lineSkip_ = other.lineSkip_;
        boldStrength_ = other.boldStrength_;
        italic_ = other.italic_;
    }
    return *this;
}

void FontFace::Shape(std::string_view text, std::vector<std::uint32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextChar(text, i);
        if (c == 0xFEFF || c == 0xFFFE) continue;  // byte order marks
        out.push_back(FT_Get_Char_Index(face_, c));
    }
}

bool FontFace::Render(std::uint32_t glyphIndex, GlyphBitmap& out) {
    // A face can carry several size objects, and loading uses the active one, so ours is activated
    // before each load.
    if (FT_Activate_Size(sizeObject_) != 0 || FT_Load_Glyph(face_, glyphIndex, kLoadFlags) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (italic_) {
            // About 12 degrees, the slant SDL_ttf gives.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (boldStrength_ > 0) FT_Outline_EmboldenXY(&slot->outline, boldStrength_, 0);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& b = slot->bitmap;
    // An empty bitmap, such as a space has, passes whatever its pixel mode; its advance is still
    // needed.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.rows > 0 && b.width > 0) return false;
    out.pixels = b.buffer;
    out.pitch = b.pitch;
    out.width = static_cast<int>(b.width);
    out.rows = static_cast<int>(b.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Rounded up to a whole pixel but kept in 26.6: 600 becomes 640. Bold glyphs move the pen on
    // by the width the outline gained.
    out.advance = static_cast<int>((slot->metrics.horiAdvance + 63) & -64) + boldStrength_;
    return true;
}

}  // namespace engine::sdl
