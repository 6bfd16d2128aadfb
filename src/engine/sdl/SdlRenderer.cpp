#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/render/AssetPreparer.h"
#include "engine/render/Screen.h"
#include "engine/sdl/BlendFill.h"
#include "engine/sdl/ColorChannel.h"
#include "engine/sdl/CopyClip.h"

namespace engine::sdl {

namespace {

void Modulate(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(t, Channel(c.a));
}

// The format opaque images are kept in for this output: the window's own XRGB8888, else ARGB8888.
std::uint32_t OpaqueFormat(std::uint32_t outputFormat) {
    return outputFormat == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
}

bool White(Color c) {
    return Channel(c.r) == 255 && Channel(c.g) == 255 && Channel(c.b) == 255;
}

// Top-left corner of a w x h block placed against a box (a point when the box is empty).
void Place(TextAnchor a, const Rect& box, float w, float h, float& x, float& y) {
    int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    x = col == 0 ? box.x : (col == 1 ? box.x + (box.width - w) * 0.5f : box.x + box.width - w);
    y = row == 0 ? box.y : (row == 1 ? box.y + (box.height - h) * 0.5f : box.y + box.height - h);
}

// Threads that decode a scene's pictures when it loads.
constexpr int kDecodeThreads = 4;

// Fills the renderer's caches with what the components say they may draw; the pictures are
// gathered and then decoded together.
class CachePreparer final : public AssetPreparer {
public:
    CachePreparer(TextCache& texts, bool software) : texts_(texts), software_(software) {}
    void Picture(const std::string& file) override { files.push_back(file); }
    void Font(std::string_view font, FontStyle style, float pixelSize, std::string_view text) override {
        const TextLayout* l = texts_.Prepare(font, style, pixelSize, text);
        // In software texts are put together in one image, grown to the largest: grown now.
        if (l && software_) texts_.Compose(*l);
    }

    std::vector<std::string> files;

private:
    TextCache& texts_;
    bool software_;
};

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::uint32_t outputFormat,
                         std::function<SDL_Surface*()> output)
    : renderer_(renderer),
      software_(IsSoftware(renderer)),
      outputFormat_(outputFormat),
      output_(software_ ? std::move(output) : nullptr),
      textures_(renderer, software_ ? outputFormat : 0),
      texts_(renderer),
      scratch_(renderer, ScratchImage::Onto::Blend, SDL_PIXELFORMAT_ARGB8888),
      opaqueScratch_(renderer, ScratchImage::Onto::Replace, OpaqueFormat(outputFormat)),
      fadedScratch_(renderer, ScratchImage::Onto::Fade, OpaqueFormat(outputFormat)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::RenderFrame(int width, int height) {
    Screen::SetSize(width, height);
    if (World::Get().sceneLoads() != preparedLoads_) Prepare(width, height);
    list_.Build(width, height);
    Draw(list_);
}

void SdlRenderer::Prepare(int width, int height) {
    preparedLoads_ = World::Get().sceneLoads();
    CachePreparer preparer(texts_, software_);
    World::Get().PrepareAssets(preparer);
    const std::vector<TextureCache::Entry*> loaded = textures_.Load(preparer.files, kDecodeThreads);
    if (software_) {
        // Most large copies fit the output; one cut at its edge may still grow them a little.
        scratch_.Reserve(width, height);
        opaqueScratch_.Reserve(width, height);
        // Only where opaque images are kept without an alpha channel does a fading one need it.
        if (OpaqueFormat(outputFormat_) != SDL_PIXELFORMAT_ARGB8888) fadedScratch_.Reserve(width, height);
        // SDL makes a texture's blit mapping (and allocates for it) at its first copy: each picture
        // loaded now is copied once, a pixel as its plain copies are drawn, under the frame's clear.
        for (const TextureCache::Entry* e : loaded) {
            const Picture& p = e->picture;
            if (!p.texture || !p.pixels) continue;
            Modulate(p.texture, Color::white());
            SDL_SetTextureBlendMode(p.texture, p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const SDL_Rect pixel{0, 0, 1, 1};
            SDL_RenderCopy(renderer_, p.texture, &pixel, &pixel);
        }
    }
}

void SdlRenderer::Draw(const RenderList& list) {
    width_ = list.width();
    height_ = list.height();
    if (width_ <= 0 || height_ <= 0) SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    Color bg = list.clearColor();
    SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderClear(renderer_);
    // Only the accelerated path draws SDL vertices; the software path shades the list's own.
    if (!software_ && !list.vertices().empty()) {
        vertices_.clear();
        for (const DrawVertex& v : list.vertices())
            vertices_.push_back(
                {{v.x, v.y},
                 {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)},
                 {0, 0}});
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawItem& d : list.items()) {
        switch (d.kind) {
            case DrawItem::Kind::Quad:
                DrawQuad(d);
                break;
            case DrawItem::Kind::Text:
                DrawText(d);
                break;
            case DrawItem::Kind::Geometry:
                DrawGeometry(list, d);
                break;
        }
    }
    texts_.EndFrame();
}

void SdlRenderer::DrawQuad(const DrawItem& d) {
    static const std::string kPlain;
    const bool plain = !d.texture || d.texture->empty();
    if (plain && d.angle == 0) {
        Fill(d);
        return;
    }
    TextureCache::Entry& t = textures_.Get(plain ? kPlain : *d.texture);
    if (!t.picture.texture) return;
    Rect source{0, 0, static_cast<float>(t.picture.width), static_cast<float>(t.picture.height)};
    if (!plain && d.source.width > 0 && d.source.height > 0) source = d.source;
    Rect target{d.center.x - d.size.x * 0.5f, d.center.y - d.size.y * 0.5f, d.size.x, d.size.y};
    Copy(t.picture, &t, source, target, d.angle, d.flipX, d.flipY, d.color);
}

// A plain rectangle is a fill, many times faster than scaling a white image up to it (a
// full-screen dimming panel). In software a see-through one is blended onto the output here,
// where SDL would blend it a pixel at a time.
void SdlRenderer::Fill(const DrawItem& d) {
    const FillColor c{Channel(d.color.r), Channel(d.color.g), Channel(d.color.b), Channel(d.color.a)};
    SDL_FRect r{d.center.x - d.size.x * 0.5f, d.center.y - d.size.y * 0.5f, d.size.x, d.size.y};
    if (c.a == 0) return;
    if (c.a < 255 && output_) {
        // Everything queued so far is drawn first. The rectangle is made whole as SDL does.
        SDL_RenderFlush(renderer_);
        const PixelRect whole{static_cast<int>(r.x), static_cast<int>(r.y),
                              std::max(static_cast<int>(r.w), 1), std::max(static_cast<int>(r.h), 1)};
        if (r.w <= 0 || r.h <= 0 || BlendFill(output_(), whole, c)) return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRectF(renderer_, &r);
}

const std::string& SdlRenderer::Fitted(const DrawItem& d, const std::string& text, float width) {
    static const std::string kDefault;
    const std::string& font = d.font ? *d.font : kDefault;
    auto widthOf = [&](std::string_view s) {
        const TextLayout* l = texts_.Layout(s, font, d.pixelSize, d.style, d.lineAlignment, 0);
        return l ? static_cast<float>(l->width()) * d.pixelSize / static_cast<float>(l->size()) : 0.0f;
    };
    // Cut points at character boundaries (never inside a UTF-8 sequence).
    cuts_.clear();
    for (std::size_t i = 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts_.push_back(i);
    std::size_t lo = 0, hi = cuts_.size();  // cuts_[0, lo) fit
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        fitted_.assign(text, 0, cuts_[mid]);
        fitted_ += "\u2026";
        if (widthOf(fitted_) <= width)
            lo = mid + 1;
        else
            hi = mid;
    }
    fitted_.assign(text, 0, lo > 0 ? cuts_[lo - 1] : 0);
    fitted_ += "\u2026";
    return fitted_;
}

void SdlRenderer::DrawText(const DrawItem& d) {
    static const std::string kDefault;
    const std::string& font = d.font ? *d.font : kDefault;
    const TextLayout* l =
        texts_.Layout(*d.text, font, d.pixelSize, d.style, d.lineAlignment, d.wrap ? d.box.width : 0);
    if (!l) return;
    if (d.ellipsis &&
        static_cast<float>(l->width()) * d.pixelSize / static_cast<float>(l->size()) > d.box.width)
        l = texts_.Layout(Fitted(d, *d.text, d.box.width), font, d.pixelSize, d.style, d.lineAlignment, 0);
    if (!l || l->width() <= 0 || l->height() <= 0) return;
    // Drawn from glyphs of the nearest size step at or above, scaled to the size asked for.
    const float k = d.pixelSize / static_cast<float>(l->size());
    const float w = static_cast<float>(l->width()) * k, h = static_cast<float>(l->height()) * k;
    float x = 0, y = 0;
    Place(d.anchor, d.box, w, h, x, y);
    if (!software_) {
        // On whole pixels, as the software path places it: glyphs between pixels are blurred.
        texts_.DrawGlyphs(*l, static_cast<float>(static_cast<int>(x)),
                          static_cast<float>(static_cast<int>(y)), k, d.color);
        return;
    }
    // In software the text is put together as one image, in its colour, and drawn as an image
    // is: cut to the output and scaled with filtering.
    SDL_Surface* image = texts_.Compose(*l, d.color);
    if (!image) return;
    auto c = ClipCopy({0, 0, static_cast<float>(l->width()), static_cast<float>(l->height())}, {x, y, w, h},
                      width_, height_);
    if (!c) return;
    const bool scaled = c->source.w != c->span.w || c->source.h != c->span.h;
    if (scratch_.Stretch(image, c->source, c->span, c->target, scaled)) scratch_.Draw(Color::white());
}

void SdlRenderer::Copy(const Picture& picture, TextureCache::Entry* entry, const Rect& source,
                       const Rect& target, float angle, bool flipX, bool flipY, Color color) {
    if (software_ && picture.pixels) {
        CopySoftware(picture, entry, source, target, angle, flipX, flipY, color);
        return;
    }
    SDL_Texture* t = picture.texture;
    Modulate(t, color);
    SDL_SetTextureBlendMode(
        t, picture.opaque && Channel(color.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, picture.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (angle == 0 && flip == 0) {
        // Cut to the output here too: a GPU clips for free, but the copy then reads no more
        // of the image than shows.
        auto c = ClipCopy(source, target, width_, height_);
        if (!c) return;
        SDL_Rect src{c->source.x, c->source.y, c->source.w, c->source.h};
        SDL_FRect dst{c->exact.x, c->exact.y, c->exact.width, c->exact.height};
        SDL_RenderCopyF(renderer_, t, &src, &dst);
        return;
    }
    SDL_Rect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                 static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))};
    SDL_FRect dst{target.x, target.y, target.width, target.height};
    SDL_RenderCopyExF(renderer_, t, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// SDL's software renderer allocates a temporary surface for every copy it has to filter,
// mirror or turn, and one the size of the whole destination for a scaled copy that reaches
// past the output. Here every copy is cut to the output first. What SDL draws straight onto
// the output (a copy one to one, or a scaled one wholly on the output that needs no filtering
// or is opaque and untinted) goes to SDL; the rest is made in a scratch image and put on one
// to one.
void SdlRenderer::CopySoftware(const Picture& picture, TextureCache::Entry* entry, Rect source,
                               const Rect& target, float angle, bool flipX, bool flipY, Color color) {
    SDL_Surface* pixels = picture.pixels;
    const bool solid = picture.opaque && Channel(color.a) == 255;
    // A faded opaque image kept without an alpha channel is blended by the copy's alpha.
    ScratchImage& scratch = solid                                                ? opaqueScratch_
                            : pixels->format->format != SDL_PIXELFORMAT_ARGB8888 ? fadedScratch_
                                                                                 : scratch_;
    if (angle != 0) {
        PixelRect src{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                      static_cast<int>(std::lround(source.width)),
                      static_cast<int>(std::lround(source.height))};
        // Turned, the corners show the background: always blended.
        if (scratch_.Turn(pixels, src, target.x + target.width * 0.5f, target.y + target.height * 0.5f,
                          target.width, target.height, angle, flipX, flipY, width_, height_))
            scratch_.Draw(color);
        return;
    }
    if ((flipX || flipY) && entry) {
        // The same region of the mirrored image.
        pixels = textures_.Mirrored(*entry, flipX, flipY);
        if (flipX) source.x = static_cast<float>(picture.width) - source.x - source.width;
        if (flipY) source.y = static_cast<float>(picture.height) - source.y - source.height;
    }
    auto c = ClipCopy(source, target, width_, height_);
    if (!c || !pixels) return;
    const bool scaled = c->source.w != c->span.w || c->source.h != c->span.h;
    if (solid && entry && scaled && picture.smooth && White(color)) {
        // A filtered, untinted opaque image keeps its scaled copy from frame to frame (the
        // ground: not scaled again while the camera stands still, only its new edges while it
        // pans). The whole pixels SDL itself takes from the rectangles.
        if (!entry->stretched)
            entry->stretched = std::make_unique<ScaledBackdrop>(renderer_, pixels->format->format);
        entry->stretched->Draw(
            pixels,
            {static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
             static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height))},
            {static_cast<int>(target.x), static_cast<int>(target.y), static_cast<int>(target.width),
             static_cast<int>(target.height)},
            width_, height_, stretchHelper_);
        return;
    }
    if (pixels == picture.pixels &&
        (!scaled || (!c->cut() && (!picture.smooth || (solid && White(color)))))) {
        SDL_Texture* t =
            entry ? textures_.Modulated(*entry, !White(color), Channel(color.a) != 255) : picture.texture;
        Modulate(t, color);
        SDL_SetTextureBlendMode(t, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, picture.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // One to one, a cut copy takes the matching part of the source exactly.
        SDL_Rect src{c->source.x + (c->target.x - c->span.x), c->source.y + (c->target.y - c->span.y),
                     scaled ? c->source.w : c->target.w, scaled ? c->source.h : c->target.h};
        SDL_Rect dst{c->target.x, c->target.y, c->target.w, c->target.h};
        SDL_RenderCopy(renderer_, t, &src, &dst);
        return;
    }
    if (scratch.Stretch(pixels, c->source, c->span, c->target, picture.smooth)) scratch.Draw(color);
}

void SdlRenderer::DrawGeometry(const RenderList& list, const DrawItem& d) {
    if (d.indexCount == 0) return;
    if (software_) {
        DrawTriangles(list, d);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // a fill before may have turned it off
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       list.indices().data() + d.firstIndex, static_cast<int>(d.indexCount));
}

// SDL's software renderer blends each triangle through a temporary surface of its own. The
// triangles (a trail: a strip that does not overlap itself) are filled into the scratch
// image here, colours shaded across each, and blended on at once.
void SdlRenderer::DrawTriangles(const RenderList& list, const DrawItem& d) {
    const auto& v = list.vertices();
    const int* idx = list.indices().data() + d.firstIndex;
    const std::uint32_t n = d.indexCount - d.indexCount % 3;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::uint32_t i = 0; i < n; ++i) {
        const DrawVertex& p = v[static_cast<std::size_t>(idx[i])];
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const PixelRect box{std::max(0, static_cast<int>(std::floor(x0))),
                        std::max(0, static_cast<int>(std::floor(y0))), 0, 0};
    const int right = std::min(width_, static_cast<int>(std::ceil(x1))),
              bottom = std::min(height_, static_cast<int>(std::ceil(y1)));
    if (right <= box.x || bottom <= box.y) return;
    SDL_Surface* to = scratch_.Clear({box.x, box.y, right - box.x, bottom - box.y});
    if (!to) return;
    auto* pixels = static_cast<std::uint8_t*>(to->pixels);
    for (std::uint32_t i = 0; i < n; i += 3) {
        const DrawVertex& a = v[static_cast<std::size_t>(idx[i])];
        const DrawVertex& b = v[static_cast<std::size_t>(idx[i + 1])];
        const DrawVertex& c = v[static_cast<std::size_t>(idx[i + 2])];
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-6f) continue;
        const int tx0 = std::max(box.x, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int ty0 = std::max(box.y, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int tx1 = std::min(right, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int ty1 = std::min(bottom, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = ty0; y < ty1; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y - box.y) * to->pitch);
            const float py = static_cast<float>(y) + 0.5f;
            for (int x = tx0; x < tx1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                // Barycentric weights; all of one sign inside the triangle.
                const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                auto mix = [&](float ca, float cb, float cc) {
                    return static_cast<std::uint32_t>(Channel(wa * ca + wb * cb + wc * cc));
                };
                row[x - box.x] = (mix(a.color.a, b.color.a, c.color.a) << 24) |
                                 (mix(a.color.r, b.color.r, c.color.r) << 16) |
                                 (mix(a.color.g, b.color.g, c.color.g) << 8) |
                                 mix(a.color.b, b.color.b, c.color.b);
            }
        }
    }
    scratch_.Draw({1, 1, 1, 1});
}

}  // namespace engine::sdl
