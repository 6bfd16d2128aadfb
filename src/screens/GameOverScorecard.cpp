#include "screens/GameOverScorecard.h"

#include <algorithm>
#include <string>

#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/ui/Text.h"
#include "match/DataManager.h"

namespace Velloran::Bastrow {

void GameOverScorecard::Serialize(engine::Archive& a) {
    a.Field("ones", ones);
    a.Field("twos", twos);
    a.Field("threes", threes);
    a.Field("fours", fours);
    a.Field("sixes", sixes);
    a.Field("best", best);
    a.Field("price", price);
}

void GameOverScorecard::OnEnabled() {
    gameOver_ = VexaBridge::OnGameOver.Subscribe(
        [this](const std::string&, bool, const VexaBridge::GameCallback&, const VexaBridge::GameCallback&,
               const VexaBridge::GameCallback&) { Fill(); });
}

void GameOverScorecard::OnDisabled() {
    gameOver_.Disconnect();
}

int GameOverScorecard::BestScore() {
    int device = DataManager::instance ? DataManager::instance->HighScore() : 0;
    int posted = VexaBridge::_instance ? VexaBridge::_instance->savedScore : 0;
    return std::max(device, posted);
}

void GameOverScorecard::Fill() {
    auto set = [](engine::ui::Text* label, int value) {
        if (label) label->SetText(std::to_string(value));
    };
    if (VexaBridge::_instance) set(price, VexaBridge::_instance->priceForExtraLife);
    const DataManager* d = DataManager::instance;
    if (!d) return;
    set(ones, d->Num1Run());
    set(twos, d->Num2Runs());
    set(threes, d->Num3Runs());
    set(fours, d->Num4Runs());
    set(sixes, d->Num6Runs());
    set(best, BestScore());
}

}  // namespace Velloran::Bastrow
