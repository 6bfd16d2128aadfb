#pragma once
// Frame clock. Scaled time stops while the time scale is 0; unscaled time never does.

namespace engine {

class Time {
public:
    static float frameTime() { return frameTime_; }
    static float unscaledFrameTime() { return unscaledFrameTime_; }
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static long frameCount() { return frameCount_; }
    static constexpr float physicsStepTime() { return 0.02f; }
    // The longest frame the clock accepts; a longer stall is clamped so physics and tweens don't leap.
    static constexpr float maximumFrameTime() { return 1.0f / 3.0f; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Called by the frame loop at the start of each frame.
    static void BeginFrame(double unscaledSeconds);
    static void Reset();

private:
    static inline float frameTime_ = 0;
    static inline float unscaledFrameTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline long frameCount_ = 0;
    static inline int targetFrameRate_ = 60;
};

}  // namespace engine
