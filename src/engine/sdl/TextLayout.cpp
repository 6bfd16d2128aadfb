/*
 * Turns a string into glyph positions in pixels. Build takes one line at a time off the front of
 * the text: when wrapping, Place first measures the rest against the limit and its glyphs are
 * dropped, then Place runs again on the chosen line and its glyphs stay. Positions are relative to
 * their own line until the last loop, which shifts them once the block's width is known. Lines
 * hold views into the caller's text, which must live until Build returns.
 */
#include "engine/sdl/TextLayout.h"

#include <algorithm>

#include "engine/sdl/GlyphAtlas.h"

namespace engine::sdl {

namespace {
// Whole pixels from 26.6 fixed point, rounded down below zero too: 100 gives 1, and -1 gives -1
// where plain division by 64 would give 0.
int Floor26(int v) {
    return (v & -64) / 64;
}

bool IsNewline(char c) {
    return c == '\n' || c == '\r';
}

bool IsDelimiter(char c) {
    return c == ' ' || c == '\t' || IsNewline(c);
}

// Bytes of the first n characters of s (UTF-8).
std::size_t CharsToBytes(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    while (i < s.size() && n > 0) {
        // Takes the first byte of a character, then its continuation bytes (10xxxxxx), stopping at
        // the end of s if the last character is cut short.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --n;
    }
    return i;
}
}  // namespace

TextLayout::TextLayout() {
    shaped_.reserve(256);
    glyphs_.reserve(256);
    lines_.reserve(16);
}

std::size_t TextLayout::Place(FontFace& face, GlyphAtlas& atlas, Line& line, int limit) {
    face.Shape(line.text, shaped_);
    line.first = glyphs_.size();
    line.count = shaped_.size();
    // The box starts at the face's height and only grows, so a line of small glyphs is still a
    // full line high.
    int x = 0, minx = 0, maxx = 0, miny = 0, maxy = face.height();
    std::size_t fit = 0;
    for (std::size_t i = 0; i < shaped_.size(); ++i) {
        const std::uint32_t index = shaped_[i];
        const AtlasGlyph* g = atlas.Get(face, faceId_, index);
        const int left = g ? g->left : 0, top = g ? g->top : 0, w = g ? g->w : 0, h = g ? g->h : 0;
        // The pen x stays in 26.6 units and is rounded per glyph, so fractions of advances add up
        // rather than being lost.
        const int px = Floor26(x) + left;
        const int py = face.ascent() - top;
        x += g ? g->advance : 0;
        minx = std::min(minx, px);
        maxx = std::max(maxx, px + w);
        miny = std::min(miny, py);
        maxy = std::max(maxy, py + h);
        glyphs_.push_back({index, px, py});
        if (limit > 0 && fit == i && std::max(maxx, Floor26(x)) - minx <= limit) fit = i + 1;
        // Measuring: once a glyph does not fit, the later ones cannot change how many do.
        if (limit > 0 && fit != i + 1) break;
    }
    maxx = std::max(maxx, Floor26(x));
    // A glyph reaching 2 pixels left of the origin gives xstart 2, which Build adds to the whole
    // line.
    line.xstart = minx < 0 ? -minx : 0;
    line.ystart = miny < 0 ? -miny : 0;
    line.width = maxx - minx;
    line.height = maxy - miny;
    return limit > 0 ? fit : shaped_.size();
}

void TextLayout::Build(FontFace& face, std::uint32_t faceId, GlyphAtlas& atlas, std::string_view text,
                       TextAlignment align, int wrap) {
    glyphs_.clear();
    lines_.clear();
    width_ = height_ = 0;
    size_ = face.size();
    faceId_ = faceId;
    std::string_view rest = text;
    while (!rest.empty()) {
        Line line;
        line.text = rest;
        // Measured only, to find how many characters fit.
        const std::size_t kept = glyphs_.size();
        const std::size_t fit = wrap > 0 ? Place(face, atlas, line, wrap) : 0;
        glyphs_.resize(kept);
        // A newline ends the line; so does the character where the width runs out, the line
        // then going back to just after its last delimiter (or, with none, breaking mid-word).
        std::size_t end = 0, cut = std::string_view::npos, chars = 0;
        bool newline = false;
        while (end < rest.size()) {
            const char c = rest[end];
            const std::size_t next = end + CharsToBytes(rest.substr(end), 1);
            ++chars;
            if (wrap > 0 ? IsDelimiter(c) : IsNewline(c)) {
                cut = next;
                if (IsNewline(c)) {
                    newline = true;
                    end = next;
                    break;
                }
            }
            end = next;
            if (wrap > 0 && chars == fit) break;
        }
        // With "ab cd" and a fit of 4 the loop stops after "c" with cut at 3, so the line is "ab "
        // and "cd" is left. When the whole rest fits, end is its size and nothing is cut.
        if (!newline && cut != std::string_view::npos && end < rest.size()) end = cut;
        line.text = rest.substr(0, end);
        rest = rest.substr(end);
        // The newline itself is not drawn.
        while (!line.text.empty() && IsNewline(line.text.back())) line.text.remove_suffix(1);
        line.first = glyphs_.size();
        line.count = 0;
        line.width = line.xstart = line.ystart = 0;
        line.height = face.height();
        if (!line.text.empty()) Place(face, atlas, line, 0);
        lines_.push_back(line);
    }
    for (const Line& l : lines_) width_ = std::max(width_, l.width);
    // Wrapped over more than one line, the block is as wide as the wrap.
    if (wrap > 0 && lines_.size() > 1) width_ = wrap;
    if (lines_.size() == 1) height_ = lines_[0].height;
    // Three lines with a skip of 20 and a height of 18 make 58.
    if (lines_.size() > 1) height_ = face.lineSkip() * static_cast<int>(lines_.size() - 1) + face.height();
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        const Line& l = lines_[n];
        const int off = align == TextAlignment::Center  ? width_ / 2 - l.width / 2
                        : align == TextAlignment::Right ? width_ - l.width
                                                        : 0;
        for (std::size_t i = l.first; i < l.first + l.count; ++i) {
            glyphs_[i].x += l.xstart + off;
            glyphs_[i].y += l.ystart + face.lineSkip() * static_cast<int>(n);
        }
    }
}

}  // namespace engine::sdl
