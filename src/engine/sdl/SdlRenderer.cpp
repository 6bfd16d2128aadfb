#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/Screen.h"

namespace engine::sdl {

namespace {
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void Modulate(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(t, Channel(c.a));
}

// Top-left corner of a w x h block placed against a box (a point when the box is empty).
void Place(TextAnchor a, const Rect& box, float w, float h, float& x, float& y) {
    int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    x = col == 0 ? box.x : (col == 1 ? box.x + (box.width - w) * 0.5f : box.x + box.width - w);
    y = row == 0 ? box.y : (row == 1 ? box.y + (box.height - h) * 0.5f : box.y + box.height - h);
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), texts_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::RenderFrame(int width, int height) {
    Screen::SetSize(width, height);
    list_.Build(width, height);
    Draw(list_);
}

void SdlRenderer::Draw(const RenderList& list) {
    Color bg = list.clearColor();
    SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderClear(renderer_);
    if (!list.vertices().empty()) {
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
    const TextureCache::Entry& t = textures_.Get(plain ? kPlain : *d.texture);
    if (!t.texture) return;
    Modulate(t.texture, d.color);
    SDL_Rect src;
    const SDL_Rect* srcp = nullptr;
    if (!plain && d.source.width > 0 && d.source.height > 0) {
        src = {static_cast<int>(std::lround(d.source.x)), static_cast<int>(std::lround(d.source.y)),
               static_cast<int>(std::lround(d.source.width)), static_cast<int>(std::lround(d.source.height))};
        srcp = &src;
    }
    SDL_FRect dst{d.center.x - d.size.x * 0.5f, d.center.y - d.size.y * 0.5f, d.size.x, d.size.y};
    if (d.angle == 0 && !d.flipX && !d.flipY) {
        SDL_RenderCopyF(renderer_, t.texture, srcp, &dst);
        return;
    }
    int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL's software rotation with smoothing costs nearly three times the plain one.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    bool swap = software_ && d.angle != 0 && SDL_GetTextureScaleMode(t.texture, &mode) == 0 &&
                mode != SDL_ScaleModeNearest;
    if (swap) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
    SDL_RenderCopyExF(renderer_, t.texture, srcp, &dst, d.angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    if (swap) SDL_SetTextureScaleMode(t.texture, mode);
}

void SdlRenderer::DrawText(const DrawItem& d) {
    static const std::string kDefault;
    const TextCache::Entry& e = texts_.Get(*d.text, d.font ? *d.font : kDefault, d.pixelSize, d.style,
                                           d.lineAlignment, d.wrap ? d.box.width : 0);
    if (!e.texture) return;
    float k = d.pixelSize / static_cast<float>(e.renderSize);
    float w = static_cast<float>(e.width) * k, h = static_cast<float>(e.height) * k;
    float x = 0, y = 0;
    Place(d.anchor, d.box, w, h, x, y);
    Modulate(e.texture, d.color);
    SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
}

void SdlRenderer::DrawGeometry(const RenderList& list, const DrawItem& d) {
    if (d.indexCount == 0) return;
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       list.indices().data() + d.firstIndex, static_cast<int>(d.indexCount));
}

}  // namespace engine::sdl
