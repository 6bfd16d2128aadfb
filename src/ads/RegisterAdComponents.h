#pragma once

// Registers "AdManager" and "AdPlacements" (with the operation screens call) for scene files.
// Safe to call again.
void RegisterAdComponents();
