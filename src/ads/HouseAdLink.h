#pragma once
#include "ads/HouseAdCreatives.h"

// Opens a house ad's link in the browser. False when it has none: the click leads nowhere.
bool FollowHouseAdLink(const HouseAdCreative& creative);
