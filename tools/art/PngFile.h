#pragma once
// PNG reading and writing through SDL2_image.

#include <string>

#include "art/Image.h"

namespace art {

// Writes 8-bit RGBA; returns false (with `error` set) when the file cannot be written.
bool SavePng(const Image& image, const std::string& path, std::string* error = nullptr);
// Reads any image SDL2_image knows; an empty image when it cannot.
Image LoadPng(const std::string& path, std::string* error = nullptr);

}  // namespace art
