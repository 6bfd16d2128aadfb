/*
 * Builds the colour sets and outfit flags of the figures, one complete Kit returned by value per
 * call. The batsmen's kits are built from the struct defaults, while the fielding sides form
 * chains: FielderB starts from FielderA, and keepers and bowlers start from the fielder of their
 * own letter. A change in FielderA therefore reaches every later kit that does not set that field
 * again.
 */
#include "sprites/Kit.h"

namespace sprites {

using art::Colour;

Colour InkColour() {
    return Colour::Hex("#1b2233");
}

Kit Kit::BatsmanA() {
    Kit k;
    k.skin = Colour::Hex("#e3a878");
    k.hair = Colour::Hex("#3a2a20");
    k.shirt = Colour::Hex("#2f6fd6");
    k.trousers = Colour::Hex("#234f9c");
    k.accent = Colour::Hex("#ffd23f");
    k.helmet = Colour::Hex("#15305f");
    k.pads = Colour::Hex("#f6f6f2");
    k.gloves = Colour::Hex("#f6f6f2");
    k.shoes = Colour::Hex("#f2f2f2");
    return k;
}

Kit Kit::BatsmanB() {
    Kit k;
    k.skin = Colour::Hex("#9a6440");
    k.hair = Colour::Hex("#1d1612");
    k.shirt = Colour::Hex("#f28a1f");
    k.trousers = Colour::Hex("#c96a12");
    k.accent = Colour::Hex("#1f8f5a");
    k.helmet = Colour::Hex("#2b3038");
    k.pads = Colour::Hex("#f6f6f2");
    k.gloves = Colour::Hex("#f6f6f2");
    k.shoes = Colour::Hex("#f2f2f2");
    return k;
}

Kit Kit::FielderA() {
    Kit k;
    k.skin = Colour::Hex("#d39a6a");
    k.hair = Colour::Hex("#2a1d15");
    k.shirt = Colour::Hex("#d63a3a");
    k.trousers = Colour::Hex("#a32b2e");
    k.accent = Colour::Hex("#ffffff");
    k.helmet = Colour::Hex("#a32b2e");
    k.pads = k.trousers;
    k.gloves = k.skin;
    k.shoes = Colour::Hex("#f2f2f2");
    // The struct defaults give helmet, pads and long sleeves, so a fielder has to switch all three
    // off.
    k.helmetOn = false;
    k.padsOn = false;
    k.longSleeves = false;
    return k;
}

Kit Kit::FielderB() {
    Kit k = FielderA();
    k.skin = Colour::Hex("#b07850");
    k.shirt = Colour::Hex("#7b4bc4");
    k.trousers = Colour::Hex("#55308f");
    k.accent = Colour::Hex("#9be15d");
    k.helmet = Colour::Hex("#55308f");
    // Kit holds plain copies, so pads and gloves taken over from FielderA keep that side's colours
    // until they are assigned again after the new trousers and skin.
    k.pads = k.trousers;
    k.gloves = k.skin;
    return k;
}

Kit Kit::KeeperA() {
    Kit k = FielderA();
    k.skin = Colour::Hex("#e0a574");
    k.helmet = Colour::Hex("#7d1f24");
    // Turns back on what FielderA switched off.
    k.helmetOn = true;
    k.padsOn = true;
    k.pads = Colour::Hex("#f6f6f2");
    k.gloves = Colour::Hex("#9be15d");
    k.keeperGloves = true;
    k.longSleeves = true;
    return k;
}

Kit Kit::KeeperB() {
    Kit k = FielderB();
    k.skin = Colour::Hex("#8a5a3a");
    k.helmet = Colour::Hex("#3b2166");
    k.helmetOn = true;
    k.padsOn = true;
    k.pads = Colour::Hex("#f6f6f2");
    k.gloves = Colour::Hex("#ffd23f");
    k.keeperGloves = true;
    k.longSleeves = true;
    return k;
}

Kit Kit::BowlerA() {
    Kit k = FielderA();
    k.skin = Colour::Hex("#c88a5c");
    k.helmet = Colour::Hex("#ffffff");
    return k;
}

Kit Kit::BowlerB() {
    Kit k = FielderB();
    k.skin = Colour::Hex("#e6b088");
    k.helmet = Colour::Hex("#ffffff");
    return k;
}

}  // namespace sprites
