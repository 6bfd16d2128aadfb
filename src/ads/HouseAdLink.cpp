/*
 * Sends a house ad's link to the system, reporting whether there was one.
 */
#include "ads/HouseAdLink.h"

#include "engine/Application.h"

bool FollowHouseAdLink(const HouseAdCreative& creative) {
    if (creative.url.empty()) return false;
    engine::Application::OpenURL(creative.url);
    return true;
}
