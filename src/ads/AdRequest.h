#pragma once

// What an advertisement is loaded with. The game asks for nothing in particular: no keywords,
// no targeting, so every request is an empty one.
struct AdRequest {};
