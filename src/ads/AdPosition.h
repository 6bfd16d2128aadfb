#pragma once

// Where a banner sits on the screen, centred along that edge.
enum class AdPosition { Top, Bottom };
