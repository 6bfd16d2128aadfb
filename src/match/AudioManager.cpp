/*
 * Plays sound effects and music through static calls that go to one shared instance, set in
 * OnCreate and cleared in OnDestroyed. Clips are saved by name and looked up again in OnCreate,
 * and a call that finds no instance, source or clip does nothing.
 */
#include "match/AudioManager.h"

#include "engine/Archive.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace Velloran::Bastrow {

void AudioManager::Serialize(engine::Archive& a) {
    a.Field("sfxSource", sfxSource);
    a.Field("bgmSource", bgmSource);
    if (!a.IsReading()) {
        clipNames_.clear();
        // A null clip is written as an empty name, which keeps the later entries at the index
        // their PLAYSFX value selects.
        for (const auto* c : audioClick) clipNames_.push_back(c ? c->name() : "");
    }
    a.Field("audioClick", clipNames_);
}

void AudioManager::OnCreate() {
    instance = this;
    if (!clipNames_.empty()) {
        audioClick.clear();
        for (const auto& n : clipNames_)
            audioClick.push_back(n.empty() ? nullptr : engine::AudioClip::Find(n));
    }
}

void AudioManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void AudioManager::PlaySFX(PLAYSFX playSFX) {
    if (!instance || !instance->sfxSource) return;
    auto i = static_cast<std::size_t>(playSFX);
    if (i >= instance->audioClick.size() || !instance->audioClick[i]) return;
    instance->sfxSource->PlayOneShot(instance->audioClick[i]);
}

void AudioManager::PlayBGM() {
    if (instance && instance->bgmSource) instance->bgmSource->Play();
}

}  // namespace Velloran::Bastrow
