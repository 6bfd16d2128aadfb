#pragma once

// A banner's size in density-independent units; the drawing layer scales it like the rest of
// the game's UI.
struct AdSize {
    int width = 320;
    int height = 50;

    // The standard banner.
    static constexpr AdSize Banner() { return {320, 50}; }
    constexpr bool operator==(const AdSize&) const = default;
};
