#include "match/DataManager.h"

#include <string>

#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/Settings.h"
#include "engine/ui/Text.h"

namespace Velloran::Bastrow {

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
    if (Velloran::VexaBridge::IsContinuedGame()) SetTotalScore(engine::Settings::GetInt("CurrentScore", 0));
}

void DataManager::SetTotalScore(int v) {
    TotalScore = v;
    if (highScore < v) highScore = v;
    if (text) text->SetText("RUNS:" + std::to_string(TotalScore));
}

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
