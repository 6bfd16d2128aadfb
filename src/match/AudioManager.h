#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "match/PLAYSFX.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Velloran::Bastrow {

// Plays the match's effects by id on one source, so that they overlap, and the music on another.
class AudioManager : public engine::Component {
public:
    static inline AudioManager* instance = nullptr;

    engine::AudioSource* sfxSource = nullptr;
    engine::AudioSource* bgmSource = nullptr;
    std::vector<const engine::AudioClip*> audioClick;

    static void PlaySFX(PLAYSFX playSFX);
    static void PlayBGM();

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnDestroyed() override;

private:
    std::vector<std::string> clipNames_;
};

}  // namespace Velloran::Bastrow
