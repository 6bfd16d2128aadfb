/*
 * Builds, as ordered JSON, the animator controllers for the bowler, both batsmen, the fielders,
 * keeper, stumps, scoring zones, splat and countdown. Small helpers nest into one another: key
 * lists go into curves, curves and timed events into clips, clips and states into a single-layer
 * controller. MatchAnimations runs the builders and returns each result with its name; nothing is
 * kept between calls. States refer to clips, and clips to sprites, child objects and event
 * functions, by plain strings, so a renamed string has to change on both sides.
 */
#include "scene/MatchAnimations.h"

namespace scenetool {

namespace {

using ojson = nlohmann::ordered_json;

// Each pair is (seconds, value) and becomes a two-element array. Nothing sorts the keys, so
// callers list them in time order.
ojson Keys(std::initializer_list<std::pair<float, float>> keys) {
    ojson k = ojson::array();
    for (auto [t, v] : keys) k.push_back(ojson::array({t, v}));
    return k;
}

// An empty path leaves the entry out, and the curve then drives the animated object itself; a path
// such as "Badge" names a child.
ojson Curve(const std::string& path, const std::string& property, ojson keys) {
    ojson c = ojson::object();
    if (!path.empty()) c["path"] = path;
    c["property"] = property;
    c["keys"] = std::move(keys);
    return c;
}

// A sprite curve: one frame every 1/fps seconds, then (optionally) the final sprite.
ojson SpriteFrames(const std::string& prefix, int count, float fps, const std::string& path = "") {
    ojson keys = ojson::array();
    // The last sprite is keyed at (count - 1) / fps, so the clip has to outlast it: 4 frames at 6
    // fps are keyed at 0, 0.167, 0.333 and 0.5 s, and a clip length of 4/6 s gives the last one
    // its full share.
    for (int i = 0; i < count; ++i)
        keys.push_back(ojson::array({static_cast<float>(i) / fps, prefix + std::to_string(i)}));
    return Curve(path, "sprite", std::move(keys));
}

ojson SpriteKeys(std::initializer_list<std::pair<float, const char*>> keys, const std::string& path = "") {
    ojson k = ojson::array();
    for (auto [t, name] : keys) {
        // A null name becomes JSON null, a key without a sprite. It needs its own branch because a
        // string cannot be built from a null pointer.
        if (name)
            k.push_back(ojson::array({t, name}));
        else
            k.push_back(ojson::array({t, nullptr}));
    }
    return Curve(path, "sprite", std::move(k));
}

// The length, in seconds, is not checked against the keys, so a later key means a longer length at
// the call too.
ojson Clip(float length, ojson curves, ojson events = ojson::array()) {
    ojson c = ojson::object();
    c["length"] = length;
    c["curves"] = std::move(curves);
    if (!events.empty()) c["events"] = std::move(events);
    return c;
}

ojson Event(float time, const std::string& function) {
    ojson e = ojson::object();
    e["time"] = time;
    e["function"] = function;
    return e;
}

// clip is a key of the controller's clips object and may differ from the state's name: the state
// "Shot 1" plays "Shot1".
ojson State(const std::string& name, const std::string& clip, bool loop, ojson transitions = ojson::array()) {
    ojson s = ojson::object();
    s["name"] = name;
    s["clip"] = clip;
    if (loop) s["loop"] = true;
    if (!transitions.empty()) s["transitions"] = std::move(transitions);
    return s;
}

// anyState holds transitions that can fire whichever state is current; the batsman is the one
// controller here that passes any.
ojson Controller(ojson parameters, ojson clips, ojson states, const std::string& defaultState,
                 ojson anyState = ojson::array()) {
    ojson layer = ojson::object();
    layer["name"] = "Base Layer";
    layer["defaultState"] = defaultState;
    layer["states"] = std::move(states);
    if (!anyState.empty()) layer["anyState"] = std::move(anyState);
    ojson c = ojson::object();
    if (!parameters.empty()) c["parameters"] = std::move(parameters);
    c["clips"] = std::move(clips);
    c["layers"] = ojson::array({std::move(layer)});
    return c;
}

ojson Parameter(const std::string& name, const std::string& type) {
    ojson p = ojson::object();
    p["name"] = name;
    p["type"] = type;
    return p;
}

ojson BowlerController(const BowlerRun& b) {
    // At 10 frames per second the release falls at 0.5 s and the ninth frame ends at 0.9 s
    // (stride). He stands in the follow-through until 1.1 s and reaches his mark again at 2.2 s
    // (length).
    const float release = static_cast<float>(kReleaseFrame) / kBowlerFps;
    const float stride = 9.0f / kBowlerFps;
    // After the follow-through he walks back to his mark, ready before the next ball is due.
    const float length = stride + 1.3f;
    ojson clips = ojson::object();
    // Idle keys position and scale as well as the sprite, at the values Bowl ends on, so going
    // from one to the other makes no jump.
    clips["Idle"] = Clip(1, ojson::array({SpriteKeys({{0.0f, "bowler_a_0"}}),
                                          Curve("", "localPosition.x", Keys({{0, b.runUpStart.x}})),
                                          Curve("", "localPosition.y", Keys({{0, b.runUpStart.y}})),
                                          Curve("", "localScale.x", Keys({{0, b.runUpScale}})),
                                          Curve("", "localScale.y", Keys({{0, b.runUpScale}}))}));
    // He runs in down the pitch, growing as he comes nearer, and lets go on frame 5.
    ojson frames = SpriteFrames("bowler_a_", 9, kBowlerFps);
    frames["keys"].push_back(ojson::array({stride + 0.2f, "bowler_a_0"}));
    // One timeline serves x, y and scale, so they all turn at the same instants. The two equal
    // follow keys hold him still for 0.2 s before he heads back.
    auto path = [&](float run, float crease, float follow) {
        return Keys({{0, run}, {release, crease}, {stride, follow}, {stride + 0.2f, follow}, {length, run}});
    };
    // The "Bowl" event uses the same release time as the crease key, so it fires just as he gets
    // there; the two have to move together.
    clips["Bowl"] =
        Clip(length,
             ojson::array({frames,
                           Curve("", "localPosition.x", path(b.runUpStart.x, b.crease.x, b.followThrough.x)),
                           Curve("", "localPosition.y", path(b.runUpStart.y, b.crease.y, b.followThrough.y)),
                           Curve("", "localScale.x", path(b.runUpScale, b.creaseScale, b.followScale)),
                           Curve("", "localScale.y", path(b.runUpScale, b.creaseScale, b.followScale))}),
             ojson::array({Event(release, "Bowl")}));
    ojson toBowl = ojson::object();
    toBowl["to"] = "Bowl";
    toBowl["conditions"] = ojson::array({ojson{{"parameter", "Bowl"}}});
    return Controller(
        ojson::array({Parameter("Bowl", "trigger")}), std::move(clips),
        ojson::array({State("Idle", "Idle", true, ojson::array({toBowl})), State("Bowl", "Bowl", false)}),
        "Idle");
}

// The bat's trigger: its rest shape from `at`, its reach from `reach` on (held, not blended).
ojson BatCurves(const BatReach& b, float reach) {
    ojson curves = ojson::array();
    const struct {
        const char* property;
        float rest, out;
    } parts[] = {{"collider.offset.x", b.restOffset.x, b.reachOffset.x},
                 {"collider.offset.y", b.restOffset.y, b.reachOffset.y},
                 {"collider.size.x", b.restSize.x, b.reachSize.x},
                 {"collider.size.y", b.restSize.y, b.reachSize.y}};
    for (const auto& p : parts) {
        // A negative reach means no swing, and only the rest value is keyed. Idle still needs that
        // key, to put the collider back after a swing has left it at the reach shape.
        ojson c =
            Curve("", p.property, reach < 0 ? Keys({{0, p.rest}}) : Keys({{0, p.rest}, {reach, p.out}}));
        // Stepped, so the box jumps at `reach`. Blended, it would creep out from time 0 and could
        // touch the ball before the perfect moment.
        c["constant"] = true;
        curves.push_back(std::move(c));
    }
    return curves;
}

ojson BatsmanController(const std::string& kit, const BatReach& bat) {
    // Indexed by Shot value minus 1, in step with kSwingWindow: entry 3 is shot 4, the straight
    // drive, with the widest window of 0.085 s. Reordering one list means reordering the other.
    static const char* const shots[6] = {"shot1_cut",      "shot2_sweep", "shot3_lofted",
                                         "shot4_straight", "shot5_pull",  "shot6_cover"};
    ojson clips = ojson::object();
    ojson idle = ojson::array({SpriteFrames("batsman_" + kit + "_idle_", 4, 6.0f)});
    for (auto& c : BatCurves(bat, -1)) idle.push_back(std::move(c));
    clips["Idle"] = Clip(4.0f / 6.0f, std::move(idle));
    ojson states = ojson::array({State("Player-Idle", "Idle", true)});
    ojson any = ojson::array();
    for (int i = 0; i < 6; ++i) {
        std::string clip = std::string("Shot") + std::to_string(i + 1);
        // Only the part after the perfect moment differs between shots. Shot 4 lasts 0.143 + 0.085
        // = 0.228 s, so its four frames run at about 17.6 fps; shot 3 lasts 0.148 s and runs at
        // about 27.
        const float length = kSwingPerfect + kSwingWindow[i];
        const float fps = static_cast<float>(kSwingFrames) / length;
        ojson curves =
            ojson::array({SpriteFrames("batsman_" + kit + "_" + shots[i] + "_", kSwingFrames, fps)});
        for (auto& c : BatCurves(bat, kSwingPerfect)) curves.push_back(std::move(c));
        clips[clip] = Clip(length, std::move(curves), ojson::array({Event(kSwingPerfect, "ToggleShot")}));
        std::string name = "Shot " + std::to_string(i + 1);
        ojson s = State(name, clip, false);
        // The request is used up as the swing starts; the next tap asks again.
        s["onEnter"] = ojson{{"Shot", 0}};
        states.push_back(std::move(s));
        ojson t = ojson::object();
        t["to"] = name;
        t["conditions"] = ojson::array({ojson{{"parameter", "Shot"}, {"mode", "equals"}, {"value", i + 1}}});
        // A tap for the same shot during its own swing restarts it. That does not repeat
        // endlessly, because onEnter sets Shot to 0, which equals none of the values 1 to 6.
        t["canTransitionToSelf"] = true;
        any.push_back(std::move(t));
    }
    ojson shot = Parameter("Shot", "int");
    shot["default"] = 0;
    return Controller(ojson::array({shot}), std::move(clips), std::move(states), "Player-Idle",
                      std::move(any));
}

// Idle and Hit, Hit holding its last frame while the zone's pop-up rises.
ojson HitController(ojson idleCurves, ojson hitCurves, float hitLength) {
    // There are no parameters or transitions, so the controller does not leave Idle by itself; Hit
    // has to be started from outside.
    ojson clips = ojson::object();
    clips["Idle"] = Clip(1, std::move(idleCurves));
    clips["Hit"] = Clip(hitLength, std::move(hitCurves));
    return Controller(ojson::array(), std::move(clips),
                      ojson::array({State("Idle", "Idle", true), State("Hit", "Hit", false)}), "Idle");
}

ojson ZoneController() {
    // Both axes get the same keys, so the badge keeps its shape: up to 1.5 at 0.1 s, back to 1.15
    // at 0.3 s, then held. Idle keys 1 to undo the 1.15.
    auto scale = [](ojson keys) {
        return ojson::array({Curve("Badge", "localScale.x", keys), Curve("Badge", "localScale.y", keys)});
    };
    return HitController(scale(Keys({{0, 1}})),
                         scale(Keys({{0, 1}, {0.1f, 1.5f}, {0.3f, 1.15f}, {2.0f, 1.15f}})), 2.0f);
}

ojson SplatController() {
    ojson clips = ojson::object();
    clips["Idle"] = Clip(1, ojson::array({SpriteKeys({{0.0f, nullptr}})}));
    // Four sprites at 20 fps fill 0 to 0.2 s; the null key then clears the last one before the
    // clip ends at 0.25 s.
    ojson frames = SpriteFrames("splat_", 4, 20.0f);
    frames["keys"].push_back(ojson::array({0.2f, nullptr}));
    clips["Play"] = Clip(0.25f, ojson::array({frames}));
    return Controller(ojson::array(), std::move(clips),
                      ojson::array({State("Idle", "Idle", true), State("Play", "Play", false)}), "Idle");
}

ojson CountDownController() {
    const char* const counts[4] = {"Three", "Two", "One", "Go"};
    // The counts come on at 0, 0.9, 1.8 and 2.7 s. "Go" has no key that turns it off and shows for
    // the 0.8 s left until end, so end has to stay above 3 * step.
    const float step = 0.9f, end = 3.5f;
    ojson curves = ojson::array();
    ojson events = ojson::array();
    for (int i = 0; i < 4; ++i) {
        // The key at 0 keeps a count hidden until its turn. For the first count `on` is 0 as well,
        // so two keys share that time and both must be 1, hence the i == 0 case.
        float on = step * static_cast<float>(i);
        if (i < 3)
            curves.push_back(
                Curve(counts[i], "active", Keys({{0, i == 0 ? 1.0f : 0.0f}, {on, 1}, {on + step, 0}})));
        else
            curves.push_back(Curve(counts[i], "active", Keys({{0, 0}, {on, 1}})));
        // Each count pops in large and settles.
        ojson pop = Keys({{on, 1.6f}, {on + 0.2f, 1.0f}});
        curves.push_back(Curve(counts[i], "localScale.x", pop));
        curves.push_back(Curve(counts[i], "localScale.y", pop));
        curves.push_back(Curve(counts[i], "opacity", Keys({{on, 0.2f}, {on + 0.15f, 1.0f}})));
        events.push_back(Event(on, "PlayCountDownSFX"));
    }
    events.push_back(Event(end, "OnCountDown"));
    ojson clips = ojson::object();
    clips["Count"] = Clip(end, std::move(curves), std::move(events));
    return Controller(ojson::array(), std::move(clips), ojson::array({State("Count", "Count", false)}),
                      "Count");
}

}  // namespace

// The two batsmen differ only in their sprite prefix and share one bat geometry, so a change to
// BatReach or the swing constants affects both.
std::vector<std::pair<std::string, ojson>> MatchAnimations(const BowlerRun& bowler, const BatReach& bat) {
    std::vector<std::pair<std::string, ojson>> out;
    out.emplace_back("Bowler", BowlerController(bowler));
    out.emplace_back("BatsmanA", BatsmanController("a", bat));
    out.emplace_back("BatsmanB", BatsmanController("b", bat));
    out.emplace_back("Fielder", HitController(ojson::array({SpriteKeys({{0.0f, "fielder_a_0"}})}),
                                              ojson::array({SpriteKeys({{0.0f, "fielder_a_1"}})}), 2.0f));
    out.emplace_back("Keeper", HitController(ojson::array({SpriteKeys({{0.0f, "keeper_a_0"}})}),
                                             ojson::array({SpriteKeys({{0.0f, "keeper_a_1"}})}), 1.0f));
    // The stumps step through their sprites at 14 fps and then keep "stumps_broken" from 0.143 s
    // to the end at 2 s.
    out.emplace_back("Stumps", HitController(ojson::array({SpriteKeys({{0.0f, "stumps"}})}),
                                             ojson::array({SpriteKeys({{0.0f, "stumps_hit_0"},
                                                                       {1.0f / 14.0f, "stumps_hit_1"},
                                                                       {2.0f / 14.0f, "stumps_broken"}})}),
                                             2.0f));
    out.emplace_back("Zone", ZoneController());
    out.emplace_back("Splat", SplatController());
    out.emplace_back("CountDown", CountDownController());
    return out;
}

}  // namespace scenetool
