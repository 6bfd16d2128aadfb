#pragma once
// The colours of one cricketer.

#include <string>

#include "art/Colour.h"

namespace sprites {

struct Kit {
    art::Colour skin;
    art::Colour hair;
    art::Colour shirt;
    art::Colour trousers;
    art::Colour accent;  // trims, bat sticker, helmet stripe
    art::Colour helmet;  // helmet or cap
    art::Colour pads;
    art::Colour gloves;
    art::Colour shoes;
    bool helmetOn = true;  // false: a cap
    bool padsOn = true;
    bool keeperGloves = false;
    bool longSleeves = true;

    // Blue one-day kit, navy helmet.
    static Kit BatsmanA();
    // Orange one-day kit, charcoal helmet.
    static Kit BatsmanB();
    // Fielding side against batsman A (red) and against batsman B (purple).
    static Kit FielderA();
    static Kit FielderB();
    static Kit KeeperA();
    static Kit KeeperB();
    static Kit BowlerA();
    static Kit BowlerB();
};

// Outline colour shared by every figure.
art::Colour InkColour();

}  // namespace sprites
