#include "engine/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine::sdl {

namespace {
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";

bool Exists(const std::string& p) {
    return std::ifstream(p).good();
}

int TtfStyle(FontStyle s) {
    switch (s) {
        case FontStyle::Bold:
            return TTF_STYLE_BOLD;
        case FontStyle::Italic:
            return TTF_STYLE_ITALIC;
        case FontStyle::BoldAndItalic:
            return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
        default:
            return TTF_STYLE_NORMAL;
    }
}

int TtfAlign(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

void WarnOnce(const std::string& message) {
    static std::set<std::string> said;
    if (said.insert(message).second) Log::Warning(message);
}
}  // namespace

TextCache::~TextCache() {
    Clear();
}

void TextCache::Free(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels) SDL_FreeSurface(e.pixels);
    e.texture = nullptr;
    e.pixels = nullptr;
}

void TextCache::Clear() {
    for (auto& [k, e] : entries_) Free(e);
    entries_.clear();
    for (auto& [k, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    fonts_.clear();
}

std::size_t TextCache::Hash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(k.font));
    mix(static_cast<std::size_t>(k.size));
    mix(static_cast<std::size_t>(k.style) * 31 + static_cast<std::size_t>(k.align) * 7);
    mix(static_cast<std::size_t>(k.wrap));
    return h;
}

int TextCache::RenderSize(float pixelSize) {
    int s = static_cast<int>(std::ceil(pixelSize));
    if (s < 1) s = 1;
    int step = s <= 24 ? 1 : (s <= 48 ? 2 : (s <= 96 ? 4 : 8));
    return (s + step - 1) / step * step;
}

std::string TextCache::ResolveFont(std::string_view font, FontStyle style) {
    bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
    if (!font.empty()) {
        std::string name(font);
        if (name.find('.') == std::string::npos) name += ".ttf";
        for (const std::string& p : {Assets::Path("fonts/" + name), Assets::Path(name)})
            if (Exists(p)) return p;
        WarnOnce("Font \"" + std::string(font) + "\" not found; using the default font");
    }
    std::string base = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const std::string& p : {Assets::Path("fonts/" + base), std::string(kSystemFonts) + base})
        if (Exists(p)) return p;
    return std::string(kSystemFonts) + "DejaVuSans.ttf";
}

TTF_Font* TextCache::FontFor(const std::string& file, int size, FontStyle style) {
    // One open font per file and style, set to each size as it is needed: opening the font
    // again for every size a growing pop-up passes through read the font file every time.
    auto key = std::make_pair(file, static_cast<int>(style));
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        TTF_Font* f = TTF_OpenFont(file.c_str(), size);
        if (!f) {
            WarnOnce("Font " + file + " could not be opened: " + TTF_GetError());
        } else {
            // The default bold face is its own file; other fonts get a synthetic style.
            bool boldFile = file.find("-Bold") != std::string::npos;
            int st = TtfStyle(style);
            if (boldFile) st &= ~TTF_STYLE_BOLD;
            TTF_SetFontStyle(f, st);
        }
        it = fonts_.emplace(std::move(key), Font{f, size}).first;
    }
    Font& font = it->second;
    if (font.font && font.size != size && TTF_SetFontSize(font.font, size) == 0) font.size = size;
    return font.size == size ? font.font : nullptr;
}

const TextCache::Entry& TextCache::Get(std::string_view text, std::string_view font, float pixelSize,
                                       FontStyle style, TextAlignment align, float wrapWidth) {
    if (text.empty() || pixelSize <= 0) return empty_;
    int size = RenderSize(pixelSize);
    int wrap =
        wrapWidth > 0
            ? std::max(1, static_cast<int>(std::floor(wrapWidth * static_cast<float>(size) / pixelSize)))
            : 0;
    KeyView view{text, font, size, static_cast<int>(style), static_cast<int>(align), wrap};
    if (auto it = entries_.find(view); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    Entry e;
    e.renderSize = size;
    e.lastUsed = frame_;
    if (TTF_Font* f = FontFor(ResolveFont(font, style), size, style)) {
        TTF_SetFontWrappedAlign(f, TtfAlign(align));
        std::string s(text);
        if (SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                               static_cast<Uint32>(wrap))) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, surf);
            e.width = surf->w;
            e.height = surf->h;
            if (keepPixels_ && surf->format->format == SDL_PIXELFORMAT_ARGB8888) {
                e.pixels = surf;
            } else {
                SDL_FreeSurface(surf);
            }
            if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
    }
    Key key{std::string(text), std::string(font), view.size, view.style, view.align, view.wrap};
    return entries_.emplace(std::move(key), e).first->second;
}

void TextCache::EndFrame(std::uint64_t keepFrames) {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > keepFrames) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
