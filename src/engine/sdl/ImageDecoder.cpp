#include "engine/sdl/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace engine::sdl {

namespace {

bool AllOpaque(SDL_Surface* s) {
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

struct Batch {
    const std::vector<std::string>* paths = nullptr;
    std::vector<std::size_t> order;  // largest file first, so that no thread starts one late
    std::vector<DecodedImage> out;
    std::uint32_t format = 0;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::size_t> ready;  // decoded, not yet handed over
};

int Work(void* data) {
    auto& b = *static_cast<Batch*>(data);
    for (std::size_t i = b.next++; i < b.order.size(); i = b.next++) {
        const std::size_t at = b.order[i];
        b.out[at] = ImageDecoder::Decode((*b.paths)[at], b.format);
        {
            std::lock_guard lock(b.mutex);
            b.ready.push_back(at);
        }
        b.finished.notify_one();
    }
    return 0;
}

}  // namespace

DecodedImage ImageDecoder::FromArgb(SDL_Surface* argb, std::uint32_t outputFormat) {
    DecodedImage d;
    d.pixels = argb;
    d.opaque = AllOpaque(argb);
    if (outputFormat == SDL_PIXELFORMAT_RGB888 && d.opaque) {
        if (SDL_Surface* same = SDL_ConvertSurfaceFormat(argb, outputFormat, 0)) {
            SDL_FreeSurface(argb);
            d.pixels = same;
        }
    }
    return d;
}

DecodedImage ImageDecoder::Decode(const std::string& path, std::uint32_t outputFormat) {
    DecodedImage d;
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
        // The software renderer blends fastest from its own surface format. A 32-bit image with
        // its alpha in the top byte (what PNGs load as) is converted once, straight to the format
        // it is kept in; anything else goes through ARGB8888.
        if (loaded->format->BytesPerPixel == 4 && loaded->format->Amask == 0xff000000u) {
            d.opaque = AllOpaque(loaded);
            const std::uint32_t to = d.opaque && outputFormat == SDL_PIXELFORMAT_RGB888
                                         ? SDL_PIXELFORMAT_RGB888
                                         : SDL_PIXELFORMAT_ARGB8888;
            d.pixels = SDL_ConvertSurfaceFormat(loaded, to, 0);
            SDL_FreeSurface(loaded);
            if (d.pixels) return d;
        } else {
            SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
            if (s) return FromArgb(s, outputFormat);
        }
    }
    d.error = IMG_GetError();
    return d;
}

void ImageDecoder::DecodeAll(const std::vector<std::string>& paths, std::uint32_t outputFormat, int threads,
                             const Done& done) {
    Batch batch;
    batch.paths = &paths;
    batch.out.resize(paths.size());
    batch.format = outputFormat;
    std::vector<std::uintmax_t> sizes;
    for (const std::string& p : paths) {
        std::error_code ec;
        const std::uintmax_t n = std::filesystem::file_size(p, ec);
        sizes.push_back(ec ? 0 : n);
        batch.order.push_back(batch.order.size());
    }
    std::stable_sort(batch.order.begin(), batch.order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    // SDL threads: SDL frees its per-thread error text only on threads it started.
    std::vector<SDL_Thread*> helpers;
    const int count = std::min(threads, static_cast<int>(paths.size()));
    for (int i = 0; i < count; ++i)
        if (SDL_Thread* t = SDL_CreateThread(&Work, "image-decode", &batch)) helpers.push_back(t);
    if (helpers.empty()) Work(&batch);
    // Each image is handed over as soon as it is decoded, while the others still are.
    std::vector<std::size_t> taken;
    for (std::size_t handed = 0; handed < paths.size();) {
        {
            std::unique_lock lock(batch.mutex);
            batch.finished.wait(lock, [&] { return !batch.ready.empty(); });
            taken.swap(batch.ready);
        }
        for (std::size_t at : taken) done(at, std::move(batch.out[at]));
        handed += taken.size();
        taken.clear();
    }
    for (SDL_Thread* t : helpers) SDL_WaitThread(t, nullptr);
}

}  // namespace engine::sdl
