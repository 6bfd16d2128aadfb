#include "tween/TweenSequence.h"

#include <memory>

#include "engine/Archive.h"

namespace Velloran::Bastrow {

// Made up front so that asking for the longest tween never allocates.
TweenSequence::TweenSequence() : defaultTween_(std::make_unique<TweenBase>()) {}

TweenSequence::~TweenSequence() = default;

void TweenSequence::Serialize(engine::Archive& a) {
    a.Field("sequenceName", sequenceName);
    a.Field("testSequenceOnStart", testSequenceOnStart);
    a.Field("tweenSequence", tweenSequence);
}

void TweenSequence::Start() {
    if (testSequenceOnStart) BeginSequence();
}

// A scene may leave a slot of the list empty; it is skipped.
void TweenSequence::BeginSequence() {
    for (TweenBase* t : tweenSequence)
        if (t) t->Begin();
}

void TweenSequence::StopSequence() {
    for (TweenBase* t : tweenSequence)
        if (t) t->Stop();
}

void TweenSequence::ResetSequence() {
    for (TweenBase* t : tweenSequence)
        if (t) t->Reset();
}

void TweenSequence::ResumeSequence() {
    for (TweenBase* t : tweenSequence)
        if (t) t->Resume();
}

void TweenSequence::ResetAndPlaySequence() {
    ResetSequence();
    ResumeSequence();
}

TweenBase* TweenSequence::GetLongestTween() {
    // Every search starts from a fresh default: whatever a caller did to the default tween it
    // was handed before changes neither the search nor what the next caller receives.
    TweenBase* longest = nullptr;
    float longestDuration = TweenBase::kDefaultDuration;
    for (TweenBase* t : tweenSequence)
        if (t && t->duration > longestDuration) {
            longest = t;
            longestDuration = t->duration;
        }
    if (longest) return longest;
    // Made afresh in the same place, so that a pointer handed out earlier stays valid.
    std::destroy_at(defaultTween_.get());
    std::construct_at(defaultTween_.get());
    return defaultTween_.get();
}

}  // namespace Velloran::Bastrow
