/*
 * Turns text into pixels in stages: a font name and style become a file kept in memory, the file
 * becomes a face at a stepped size, and the face lays out glyphs whose coverage sits in a shared
 * atlas. A layout is then either composed into a surface on the CPU or drawn glyph by glyph from
 * atlas page textures. Faces are known by their position in faces_, which layouts and atlas
 * lookups also use, so these ids hold only until Clear. Failed lookups are remembered as -1, so
 * they are not tried again each frame.
 */
#include "engine/sdl/TextCache.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/sdl/ColorChannel.h"

namespace engine::sdl {

namespace {
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";
// Font sizes opened without allocating: every size step of a few fonts and styles.
constexpr std::size_t kFaceRoom = 256;

bool Exists(const std::string& p) {
    return std::ifstream(p).good();
}

bool HasBold(FontStyle s) {
    return s == FontStyle::Bold || s == FontStyle::BoldAndItalic;
}

bool HasItalic(FontStyle s) {
    return s == FontStyle::Italic || s == FontStyle::BoldAndItalic;
}

// Rounds a non-negative v up to a multiple of step: 760 in steps of 256 gives 1015 / 256 = 3, so
// 768.
int RoundUp(int v, int step) {
    return (v + step - 1) / step * step;
}

// The set lasts as long as the program, so a message stays said even after Clear.
void WarnOnce(const std::string& message) {
    static std::set<std::string> said;
    if (said.insert(message).second) Log::Warning(message);
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    faces_.reserve(kFaceRoom);
    faceIds_.reserve(kFaceRoom);
    // As FT_Init_FreeType sets a library up, with memory of our own.
    if (FT_New_Library(memory_.memory(), &library_) != 0) {
        // With no library every file gets a null face, so FaceFor gives -1 and Layout gives null.
        library_ = nullptr;
        Log::Error("FreeType could not start; no text will be drawn");
        return;
    }
    // FT_New_Library registers no modules, and without the font drivers among them no font would
    // open.
    FT_Add_Default_Modules(library_);
    FT_Set_Default_Properties(library_);
}

TextCache::~TextCache() {
    // Faces must be closed while the library still exists, and page textures destroyed while the
    // renderer does.
    Clear();
    // Not FT_Done_FreeType: it would free the memory record, which is ours.
    if (library_) FT_Done_Library(library_);
}

// Drops everything that depends on face ids together, since ids start again from 0 afterwards.
// FreeType faces are closed before files_ is cleared, because they read from the bytes held there.
void TextCache::Clear() {
    atlas_.Clear();
    for (SDL_Texture* t : pageTextures_)
        if (t) SDL_DestroyTexture(t);
    pageTextures_.clear();
    faces_.clear();  // before the fonts they are sizes of
    faceIds_.clear();
    resolved_.clear();
    for (File& f : files_)
        if (f.face) FT_Done_Face(f.face);
    files_.clear();
    if (image_) SDL_FreeSurface(image_);
    image_ = nullptr;
}

// Rounds up to a whole size, then to a step that widens with the size, so that a text growing
// smoothly needs few faces. For example 30.2 becomes 31 and then 32 (step 2), 50 becomes 52 (step
// 4) and 100 becomes 104 (step 8). The result is never below the size asked for.
int TextCache::RenderSize(float pixelSize) {
    int s = static_cast<int>(std::ceil(pixelSize));
    if (s < 1) s = 1;
    int step = s <= 24 ? 1 : (s <= 48 ? 2 : (s <= 96 ? 4 : 8));
    return (s + step - 1) / step * step;
}

// A name without a dot gets ".ttf", and the fonts folder is tried before the asset root. The last
// path is returned without a check; FileFor deals with a file that cannot be read.
std::string TextCache::ResolveFont(std::string_view font, FontStyle style) {
    if (!font.empty()) {
        std::string name(font);
        if (name.find('.') == std::string::npos) name += ".ttf";
        for (const std::string& p : {Assets::Path("fonts/" + name), Assets::Path(name)})
            if (Exists(p)) return p;
        WarnOnce("Font \"" + std::string(font) + "\" not found; using the default font");
    }
    std::string base = HasBold(style) ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const std::string& p : {Assets::Path("fonts/" + base), std::string(kSystemFonts) + base})
        if (Exists(p)) return p;
    // The regular face also stands in for a missing bold one; as its path has no "-Bold", FaceFor
    // then asks for drawn bold.
    return std::string(kSystemFonts) + "DejaVuSans.ttf";
}

// Gives the index in files_, or -1. A file that fails is kept too, with a null face, so it is read
// from disk only once.
int TextCache::FileFor(const std::string& path) {
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].path == path) return files_[i].face ? static_cast<int>(i) : -1;
    File f{path, {}, nullptr};
    std::ifstream in(path, std::ios::binary);
    // The face does not copy these bytes but reads them while it is open. Moving the File into
    // files_ keeps the buffer at the same address.
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (library_ && !f.data.empty() &&
        FT_New_Memory_Face(library_, f.data.data(), static_cast<FT_Long>(f.data.size()), 0, &f.face) != 0)
        f.face = nullptr;
    if (!f.face) WarnOnce("Font " + path + " could not be read");
    files_.push_back(std::move(f));
    return files_.back().face ? static_cast<int>(files_.size() - 1) : -1;
}

int TextCache::ResolvedFile(std::string_view font, FontStyle style) {
    // Names are resolved once: finding a file looks at the disk.
    auto r = std::find_if(resolved_.begin(), resolved_.end(),
                          [&](const Resolved& x) { return x.style == style && x.name == font; });
    if (r != resolved_.end()) return r->file;
    const int file = FileFor(ResolveFont(font, style));
    // A -1 is stored as well, so a font that failed is not looked for again.
    resolved_.push_back({std::string(font), style, file});
    return file;
}

int TextCache::FaceFor(std::string_view font, FontStyle style, int size) {
    const int file = ResolvedFile(font, style);
    if (file < 0 || !library_) return -1;
    // File from bit 40, style from bit 32 and size in the low 32 bits make one sortable number.
    // File 2, style 1, size 32 gives (2 << 40) | (1 << 32) | 32.
    const std::uint64_t key = (static_cast<std::uint64_t>(file) << 40) |
                              (static_cast<std::uint64_t>(style) << 32) | static_cast<std::uint32_t>(size);
    const auto at =
        std::lower_bound(faceIds_.begin(), faceIds_.end(), key,
                         [](const std::pair<std::uint64_t, int>& e, std::uint64_t k) { return e.first < k; });
    if (at != faceIds_.end() && at->first == key) return at->second;
    const auto slot = at - faceIds_.begin();
    // The default bold face is its own file; other fonts get a drawn style.
    const bool boldFile = files_[static_cast<std::size_t>(file)].path.find("-Bold") != std::string::npos;
    // Bold is drawn only when the file is not bold already, or the strokes would be thickened
    // twice.
    auto face = FontFace::Open(files_[static_cast<std::size_t>(file)].face, size, HasBold(style) && !boldFile,
                               HasItalic(style));
    int id = -1;
    if (face) {
        id = static_cast<int>(faces_.size());
        faces_.push_back(std::move(*face));
    } else {
        WarnOnce("Font " + files_[static_cast<std::size_t>(file)].path + " could not be opened");
    }
    // Inserting at the place lower_bound found keeps faceIds_ sorted, which the search above
    // relies on. A failed size is entered with -1.
    faceIds_.insert(faceIds_.begin() + slot, {key, id});
    return id;
}

// Goes as far as its arguments allow: below one pixel it only finds and reads the file, with no
// text it also opens the face, and otherwise it makes a full layout.
const TextLayout* TextCache::Prepare(std::string_view font, FontStyle style, float pixelSize,
                                     std::string_view text) {
    if (pixelSize < 1) {
        ResolvedFile(font, style);
        return nullptr;
    }
    if (text.empty()) {
        FaceFor(font, style, RenderSize(pixelSize));
        return nullptr;
    }
    return Layout(text, font, pixelSize, style, TextAlignment::Left, 0);
}

// The result points at the one layout_ member, so it must be used before the next Layout or
// Prepare call builds over it.
const TextLayout* TextCache::Layout(std::string_view text, std::string_view font, float pixelSize,
                                    FontStyle style, TextAlignment align, float wrapWidth) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    const int size = RenderSize(pixelSize);
    // The layout is made at the stepped size, so the wrap width is scaled to match: 200 at pixel
    // size 50 is laid out at 52 with a width of 208. The minimum of 1 keeps a tiny width apart
    // from 0, which is passed when no width was given.
    const int wrap =
        wrapWidth > 0
            ? std::max(1, static_cast<int>(std::floor(wrapWidth * static_cast<float>(size) / pixelSize)))
            : 0;
    const int id = FaceFor(font, style, size);
    if (id < 0) return nullptr;
    layout_.Build(faces_[static_cast<std::size_t>(id)], static_cast<std::uint32_t>(id), atlas_, text, align,
                  wrap);
    return &layout_;
}

// The surface stays owned by the cache and is reused by the next call. It may be larger than the
// text: only the top left layout.width() by layout.height() pixels belong to this one.
SDL_Surface* TextCache::Compose(const TextLayout& layout, Color color) {
    const int w = layout.width(), h = layout.height();
    if (w <= 0 || h <= 0) return nullptr;
    if (!image_ || image_->w < w || image_->h < h) {
        // Made with room for the game's largest texts (a pop-up grown in is about 760 x 190), and grown,
        // in steps, only by a larger text than any before.
        const int iw = RoundUp(std::max({w, image_ ? image_->w : 0, 1024}), 256);
        const int ih = RoundUp(std::max({h, image_ ? image_->h : 0, 256}), 64);
        if (image_) SDL_FreeSurface(image_);
        image_ = SDL_CreateRGBSurfaceWithFormat(0, iw, ih, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!image_) return nullptr;
    }
    auto* base = static_cast<std::uint8_t*>(image_->pixels);
    const std::uint32_t rgb =
        (std::uint32_t{Channel(color.r)} << 16) | (std::uint32_t{Channel(color.g)} << 8) | Channel(color.b);
    // Every pixel starts with the text colour and zero alpha, so the glyphs below need to add only
    // coverage in the top byte.
    for (int y = 0; y < h; ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * image_->pitch),
                    w, rgb);
    FontFace& face = faces_[layout.faceId()];
    const int page = atlas_.pageSize();
    for (const PlacedGlyph& p : layout.glyphs()) {
        const AtlasGlyph* g = atlas_.Get(face, layout.faceId(), p.index);
        if (!g || g->page < 0) continue;
        const std::uint8_t* src = atlas_.pixels(g->page);
        // Cut to the block, as SDL_ttf's surface cuts it; overlapping glyphs keep the larger
        // coverage bits, as SDL_ttf combines them.
        const int x0 = std::max(0, -p.x), x1 = std::min(g->w, w - p.x);
        const int y0 = std::max(0, -p.y), y1 = std::min(g->h, h - p.y);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* from = src + static_cast<std::ptrdiff_t>(g->y + y) * page + g->x;
            auto* to = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(p.y + y) *
                                                                   image_->pitch) +
                       p.x;
            for (int x = x0; x < x1; ++x) to[x] |= static_cast<std::uint32_t>(from[x]) << 24;
        }
    }
    const std::uint32_t a = Channel(color.a);
    // Full alpha would leave each coverage as it is, so the pass is skipped. Otherwise a table
    // saves a division per pixel: coverage 200 at alpha 128 becomes 25600 / 255 = 100.
    if (a != 255) {
        // The alpha as SDL's blitters modulate it: coverage times alpha, over 255.
        std::uint32_t scaled[256];
        for (std::uint32_t v = 0; v < 256; ++v) scaled[v] = (v * a / 255) << 24;
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * image_->pitch);
            for (int x = 0; x < w; ++x) row[x] = scaled[row[x] >> 24] | rgb;
        }
    }
    return image_;
}

SDL_Texture* TextCache::PageTexture(int page) {
    if (pageTextures_.size() <= static_cast<std::size_t>(page))
        pageTextures_.resize(static_cast<std::size_t>(page) + 1);
    SDL_Texture*& t = pageTextures_[static_cast<std::size_t>(page)];
    const int size = atlas_.pageSize();
    PixelRect changed = atlas_.TakeChanged(page);
    // A new texture has no contents yet, so the whole page is sent whatever TakeChanged gave. This
    // also covers changes taken while creating the texture had failed.
    if (!t) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        changed = {0, 0, size, size};
    }
    if (changed.w > 0 && changed.h > 0) {
        upload_.resize(static_cast<std::size_t>(changed.w) * static_cast<std::size_t>(changed.h));
        const std::uint8_t* src = atlas_.pixels(page);
        for (int y = 0; y < changed.h; ++y)
            for (int x = 0; x < changed.w; ++x)
                upload_[static_cast<std::size_t>(y * changed.w + x)] =
                    (static_cast<std::uint32_t>(src[(changed.y + y) * size + changed.x + x]) << 24) |
                    0x00ffffffu;
        SDL_Rect r{changed.x, changed.y, changed.w, changed.h};
        SDL_UpdateTexture(t, &r, upload_.data(), changed.w * 4);
    }
    return t;
}

// Glyph offsets and sizes are multiplied by scale and then placed from x, y: with x = 100 and
// scale 0.5, a glyph at 26 lands at 113.
void TextCache::DrawGlyphs(const TextLayout& layout, float x, float y, float scale, Color color) {
    FontFace& face = faces_[layout.faceId()];
    for (const PlacedGlyph& p : layout.glyphs()) {
        const AtlasGlyph* g = atlas_.Get(face, layout.faceId(), p.index);
        if (!g || g->page < 0) continue;
        // Fetched after atlas_.Get, so that whatever the lookup changed on the page is uploaded
        // before the copy.
        SDL_Texture* t = PageTexture(g->page);
        if (!t) continue;
        // The mods stay on the texture, which other texts share, so they are set before each copy.
        SDL_SetTextureColorMod(t, Channel(color.r), Channel(color.g), Channel(color.b));
        SDL_SetTextureAlphaMod(t, Channel(color.a));
        SDL_Rect src{g->x, g->y, g->w, g->h};
        SDL_FRect dst{x + static_cast<float>(p.x) * scale, y + static_cast<float>(p.y) * scale,
                      static_cast<float>(g->w) * scale, static_cast<float>(g->h) * scale};
        SDL_RenderCopyF(renderer_, t, &src, &dst);
    }
}

}  // namespace engine::sdl
