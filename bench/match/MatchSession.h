#pragma once
// The "Game" scene loaded headless with the scripted player batting perfect shots (the
// innings never ends) and the game's own silent audio backend, run through its first ball.
#include <filesystem>
#include <memory>

#include "app/ScriptedBatsman.h"

namespace bench {

struct MatchSession {
    static constexpr double kFrame = 1.0 / 60.0;

    MatchSession();
    ~MatchSession();
    MatchSession(const MatchSession&) = delete;
    MatchSession& operator=(const MatchSession&) = delete;

    std::filesystem::path dir;
    std::unique_ptr<app::ScriptedBatsman> batsman;
};

}  // namespace bench
