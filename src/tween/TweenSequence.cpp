#include "tween/TweenSequence.h"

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
    TweenBase* longest = defaultTween_.get();
    for (TweenBase* t : tweenSequence)
        if (t && t->duration > longest->duration) longest = t;
    return longest;
}

}  // namespace Velloran::Bastrow
