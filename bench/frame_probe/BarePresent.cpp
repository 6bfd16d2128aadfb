// The floor under the game's window frame: a software-rendered SDL window that only clears,
// fills one rectangle and presents, paced at 60 frames a second, as the game's window does.
// Run with the frame probe preloaded, it shows what SDL's own present costs per frame on this
// display (time and allocations) with nothing of the game in it:
//   BASTROW_FRAME_PROBE=bare.txt LD_PRELOAD=.../libbastrow-frame-probe.so bastrow-bare-present [frames]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 600;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: %s [frames > 0]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    // As the game's software window: no OpenGL composition behind the window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("bare present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 720, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no software window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    const Uint64 perFrame = SDL_GetPerformanceFrequency() / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    for (long i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 40, 120, 40, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect box{static_cast<int>(i % 1000), 300, 200, 120};
        SDL_SetRenderDrawColor(renderer, 230, 230, 230, 255);
        SDL_RenderFillRect(renderer, &box);
        SDL_RenderPresent(renderer);
        next += perFrame;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / SDL_GetPerformanceFrequency()));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
