#pragma once
#include "screens/PagedHelpPanel.h"

// The paged tutorial.
class TutorialPanel : public PagedHelpPanel {};
