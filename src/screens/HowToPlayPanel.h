#pragma once
#include "screens/PagedHelpPanel.h"

// The pages of the how-to-play popup that the main menu opens.
class HowToPlayPanel : public PagedHelpPanel {};
