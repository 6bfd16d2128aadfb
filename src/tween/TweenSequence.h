#pragma once
// Starts, stops, resets and resumes a group of tweens together. It does not chain them:
// every tween of the group starts in the same frame; staggering comes from their delays.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "tween/TweenBase.h"

namespace Velloran::Bastrow {

class TweenSequence : public engine::Component {
public:
    // Scene settings.
    std::string sequenceName;
    bool testSequenceOnStart = false;
    std::vector<TweenBase*> tweenSequence;

    TweenSequence();
    ~TweenSequence() override;

    void Serialize(engine::Archive& a) override;
    void Start() override;

    void BeginSequence();
    void StopSequence();
    void ResetSequence();
    void ResumeSequence();
    // Restarts the clocks of playing tweens and unpauses them; idle ones stay idle.
    void ResetAndPlaySequence();

    // The group's tween with the greatest duration (the earlier one among equals). When none
    // lasts longer than the default 0.4 s, this sequence's own unattached default tween, with
    // its default settings restored.
    TweenBase* GetLongestTween();

private:
    std::unique_ptr<TweenBase> defaultTween_;
};

}  // namespace Velloran::Bastrow
