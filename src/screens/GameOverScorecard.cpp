/*
 * Fills the game-over labels whenever the bridge raises OnGameOver while this component is
 * enabled. Fill ignores the event's arguments and reads the price and balance from the bridge and
 * the stroke counts from DataManager. Along the way it updates the stored best score, so showing
 * the card also writes settings.
 */
#include "screens/GameOverScorecard.h"

#include <algorithm>
#include <string>

#include "bridge/VexaBridge.h"
#include "engine/Archive.h"
#include "engine/Settings.h"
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
    a.Field("payHint", payHint);
}

void GameOverScorecard::OnEnabled() {
    gameOver_ = VexaBridge::OnGameOver.Subscribe(
        [this](const std::string&, bool, const VexaBridge::GameCallback&, const VexaBridge::GameCallback&,
               const VexaBridge::GameCallback&) { Fill(); });
}

void GameOverScorecard::OnDisabled() {
    gameOver_.Disconnect();
}

// User id "42" gives "PlayerBest.42"; with no user, or an empty id, the key is plain "PlayerBest".
std::string GameOverScorecard::BestScoreKey() {
    VexaBridge::UserPtr user = VexaBridge::CurrentUser();
    return user && !user->userId.empty() ? "PlayerBest." + user->userId : std::string("PlayerBest");
}

// With 30 stored and 45 on screen, 45 is written and returned; with 60 stored, 60 stays. Without a
// DataManager the runs count as 0, so a stored best above 0 comes back unchanged.
int GameOverScorecard::KeepBestScore() {
    const std::string key = BestScoreKey();
    const int shown = DataManager::instance ? DataManager::instance->totalScore() : 0;
    const int best = std::max(engine::Settings::GetInt(key, 0), shown);
    engine::Settings::SetInt(key, best);
    return best;
}

void GameOverScorecard::Fill() {
    auto set = [](engine::ui::Text* label, int value) {
        if (label) label->SetText(std::to_string(value));
    };
    // This block comes before the DataManager check because it needs only the bridge. A negative
    // balance is shown as 0.
    if (const VexaBridge* bridge = VexaBridge::_instance) {
        set(price, bridge->priceForExtraLife);
        // A greyed CONTINUE says why.
        if (payHint)
            payHint->SetText(VexaBridge::CanUseZindlesForLife()
                                 ? std::string()
                                 : "An extra life needs more than " +
                                       std::to_string(bridge->priceForExtraLife) + " Zindles; you have " +
                                       std::to_string(std::max<std::int64_t>(0, bridge->balance)));
    }
    const DataManager* d = DataManager::instance;
    if (!d) return;
    set(ones, d->Num1Run());
    set(twos, d->Num2Runs());
    set(threes, d->Num3Runs());
    set(fours, d->Num4Runs());
    set(sixes, d->Num6Runs());
    set(best, KeepBestScore());
}

}  // namespace Velloran::Bastrow
