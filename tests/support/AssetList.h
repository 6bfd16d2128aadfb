#pragma once
// Writes down what components tell a renderer they may draw.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/AssetPreparer.h"
#include "engine/render/Sprite.h"

namespace testsupport {

struct AssetList : engine::AssetPreparer {
    std::vector<std::string> pictures;
    std::vector<std::string> fonts;  // "font/style/size/text"
    void Picture(const std::string& file) override { pictures.push_back(file); }
    void Font(std::string_view font, engine::FontStyle style, float pixelSize,
              std::string_view text) override {
        fonts.push_back(std::string(font) + "/" + std::to_string(static_cast<int>(style)) + "/" +
                        std::to_string(pixelSize) + "/" + std::string(text));
    }
};

// A sprite registered under name that shows a whole 8 x 8 image file.
inline const engine::Sprite* FileSprite(const std::string& name, const std::string& file) {
    engine::Sprite s;
    s.name = name;
    s.file = file;
    s.rect = {0, 0, 8, 8};
    return engine::Sprites::Register(std::move(s));
}

}  // namespace testsupport
