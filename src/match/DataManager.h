#pragma once
#include <vector>

#include "engine/Component.h"
#include "match/BallDeliveryData.h"

namespace engine::ui {
class Text;
}

namespace Velloran::Bastrow {

// The prepared delivery sequence and the innings' score record.
class DataManager : public engine::Component {
public:
    static inline DataManager* instance = nullptr;

    std::vector<BallDeliveryData> ballDeliveryData;
    engine::ui::Text* text = nullptr;
    int TotalScore = 0;
    int highScore = 0;
    int num1Run = 0, num2Runs = 0, num3Runs = 0, num4Runs = 0, num6Runs = 0;

    int totalScore() const { return TotalScore; }
    // The only way the game changes the total: raises the best score and updates "RUNS:".
    void SetTotalScore(int v);
    void RunsCounter(int score);

    int HighScore() const { return highScore; }
    int Num1Run() const { return num1Run; }
    void SetNum1Run(int v) { num1Run = v; }
    int Num2Runs() const { return num2Runs; }
    void SetNum2Runs(int v) { num2Runs = v; }
    int Num3Runs() const { return num3Runs; }
    void SetNum3Runs(int v) { num3Runs = v; }
    int Num4Runs() const { return num4Runs; }
    void SetNum4Runs(int v) { num4Runs = v; }
    int Num6Runs() const { return num6Runs; }
    void SetNum6Runs(int v) { num6Runs = v; }

    // A continued innings carries the whole score record: the total under "CurrentScore" and
    // the strokes beside it, so the scorecard of the innings adds up to the runs shown.
    void CarryInnings() const;
    // Leaving an innings drops what a continue would have carried.
    static void DropCarriedInnings();

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnEnabled() override;
    void OnDestroyed() override;
};

}  // namespace Velloran::Bastrow
