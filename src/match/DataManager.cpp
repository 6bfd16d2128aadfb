/*
 * Keeps the score of the innings and carries it over through Settings. CarryInnings writes the
 * total and the stroke counts, OnEnabled reads them back for a continued game, and
 * DropCarriedInnings sets them to 0. New runs need two calls, SetTotalScore for the sum and
 * RunsCounter for the kind of stroke, as neither calls the other.
 */
#include "match/DataManager.h"

#include <string>

#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/Settings.h"
#include "engine/ui/Text.h"

namespace Velloran::Bastrow {

namespace {

// The order must match both strokes arrays below, which are paired with these keys by position.
constexpr const char* kCarriedStrokes[] = {"CurrentNum1Run", "CurrentNum2Runs", "CurrentNum3Runs",
                                           "CurrentNum4Runs", "CurrentNum6Runs"};

}  // namespace

void DataManager::Serialize(engine::Archive& a) {
    a.Field("ballDeliveryData", ballDeliveryData);
    a.Field("text", text);
    a.Field("TotalScore", TotalScore);
}

void DataManager::OnCreate() {
    instance = this;
    highScore = engine::Settings::GetInt("highScore", 0);
}

void DataManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void DataManager::OnEnabled() {
    if (!Velloran::VexaBridge::IsContinuedGame()) return;
    // Going through SetTotalScore also refreshes the label and the best score.
    SetTotalScore(engine::Settings::GetInt("CurrentScore", 0));
    int* strokes[] = {&num1Run, &num2Runs, &num3Runs, &num4Runs, &num6Runs};
    for (int i = 0; i < 5; ++i) *strokes[i] = engine::Settings::GetInt(kCarriedStrokes[i], 0);
}

void DataManager::CarryInnings() const {
    engine::Settings::SetInt("CurrentScore", TotalScore);
    const int strokes[] = {num1Run, num2Runs, num3Runs, num4Runs, num6Runs};
    for (int i = 0; i < 5; ++i) engine::Settings::SetInt(kCarriedStrokes[i], strokes[i]);
}

void DataManager::DropCarriedInnings() {
    engine::Settings::SetInt("CurrentScore", 0);
    for (const char* key : kCarriedStrokes) engine::Settings::SetInt(key, 0);
}

void DataManager::SetTotalScore(int v) {
    TotalScore = v;
    if (highScore < v) highScore = v;
    if (text) text->SetText("RUNS:" + std::to_string(TotalScore));
}

// Takes the runs of one hit, not the total. Values without a counter are ignored, so a 5 would
// leave the five counts unchanged.
void DataManager::RunsCounter(int score) {
    switch (score) {
        case 1:
            ++num1Run;
            break;
        case 2:
            ++num2Runs;
            break;
        case 3:
            ++num3Runs;
            break;
        case 4:
            ++num4Runs;
            break;
        case 6:
            ++num6Runs;
            break;
        default:
            break;
    }
}

}  // namespace Velloran::Bastrow
