/*
 * Keeps the process's one advertising provider, shared with whoever asks for it.
 */
#include "ads/MobileAds.h"

#include <utility>

namespace {

// Constructed on first call, so it is ready even during static initialisation.
std::shared_ptr<MobileAds>& Current() {
    static std::shared_ptr<MobileAds> provider;
    return provider;
}

}  // namespace

MobileAds::~MobileAds() = default;

void MobileAds::SetProvider(std::shared_ptr<MobileAds> provider) {
    Current() = std::move(provider);
}

std::shared_ptr<MobileAds> MobileAds::Provider() {
    return Current();
}
