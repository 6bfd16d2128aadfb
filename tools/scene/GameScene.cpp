#include "scene/GameScene.h"
#include "scene/MenuScenes.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace scenetool {

namespace {

using json = nlohmann::json;

// Collision layers and draw orders of the match (the game's LayerID and SortingOrderID).
enum Layer { kPlayer = 9, kStump = 10, kBall = 11, kBoundary = 12, kScoreObject = 13 };
enum Order { kGround = 10, kStumpOrder = 11, kPlayerOrder = 12, kEnvironment = 13, kBallOrder = 14 };
constexpr int kPopupOrder = 20;
constexpr int kSplatOrder = 16;

// Sound ids used by the scene (the game's PLAYSFX).
enum Sfx { kCheer = 8, kGlassBreak = 11, kOut = 12, kScore = 13, kWon = 18, kCatch = 21, kWicket = 22 };

// Enumerations written as numbers.
constexpr int kTweenSingle = 0, kTweenPingPongOnce = 4;
constexpr int kTransformPosition = 0, kTransformScale = 2, kTransformLocalPosition = 3;
constexpr int kObjectScore = 0, kObjectOut = 1;
constexpr int kAnchorMiddleCenter = 4;
constexpr int kFontBold = 1;

// Where the bat meets the ball, and the marker that sets the direction.
// The marker turns one way for 6 s, then back and forth every 5 s: at 72 degrees a second each
// 5 s leg is one whole turn, so every direction comes round, each as often as any other.
constexpr float kMarkerSpeed = 72;  // degrees per second
constexpr float kMarkerStartAngle = 0;
constexpr float kHitBallSpeed = 6;
// How much further up the pitch the bat reaches from a swing's perfect moment: the ball's time
// through it is part of the perfect window (about 69, 53 and 41 ms for slow, medium and fast).
constexpr float kReach = 0.18f;

void Layered(SceneBuilder& s, int id, int layer) {
    s.SetLayer(id, layer);
    s.Component(id, "LayerSorting")["layer"] = layer;
}

void Sprite(SceneBuilder& s, int id, const std::string& sprite, int order, bool useSortingOrder = true) {
    auto& r = s.Component(id, "SpriteRenderer");
    if (!sprite.empty()) r["sprite"] = sprite;
    r["sortingOrder"] = order;
    if (useSortingOrder) s.Component(id, "SortingOrder")["sortingID"] = order;
}

void Trigger(SceneBuilder& s, int id, const Box& world) {
    // The collider's size is in the object's own units.
    V3 p = s.WorldPosition(id);
    float k = s.WorldScale(id);
    auto& c = s.Component(id, "BoxCollider2D");
    c["isTrigger"] = true;
    c["size"] = Vec(world.width() / k, world.height() / k);
    float ox = (world.cx() - p.x) / k, oy = (world.cy() - p.y) / k;
    if (ox != 0 || oy != 0) c["offset"] = Vec(ox, oy);
}

ojson& Text3D(SceneBuilder& s, int id, const std::string& text, float emWorld, ojson color) {
    float k = s.WorldScale(id);
    auto& t = s.Component(id, "TextMesh");
    t["text"] = text;
    t["fontSize"] = 50;
    t["characterSize"] = emWorld * 10 / 50 / k;
    t["color"] = std::move(color);
    t["anchor"] = kAnchorMiddleCenter;
    t["fontStyle"] = kFontBold;
    auto& r = s.Component(id, "MeshRenderer");
    r["sortingOrder"] = kPopupOrder;
    return t;
}

ojson& Tween(SceneBuilder& s, int id, const std::string& name, int property, V3 from, V3 to, float duration,
             int style = kTweenSingle) {
    auto& t = s.Component(id, "TweenTransforms");
    t["MyTweenName"] = name;
    t["myTweenType"] = style;
    t["duration"] = duration;
    t["TweenTransformProperty"] = property;
    t["startingVector"] = Vec(from);
    t["endVector"] = Vec(to);
    return t;
}

// A pop-up text above a zone: the zone lifts it 0.5 units over 2 s when the ball arrives.
int Popup(SceneBuilder& s, int zone, V3 world, const std::string& text, ojson color) {
    int id = s.Add("Popup", zone, s.LocalFor(zone, world));
    Text3D(s, id, text, 0.5f, std::move(color));
    Tween(s, id, "Rise", kTransformPosition, world, {world.x, world.y + 0.5f, world.z}, 2);
    return id;
}

ojson Rect(ojson anchorMin, ojson anchorMax, ojson pivot, ojson size, ojson position) {
    ojson r = ojson::object();
    r["type"] = "RectTransform";
    r["anchorMin"] = std::move(anchorMin);
    r["anchorMax"] = std::move(anchorMax);
    r["pivot"] = std::move(pivot);
    r["sizeDelta"] = std::move(size);
    r["anchoredPosition"] = std::move(position);
    return r;
}

int UiObject(SceneBuilder& s, const std::string& name, int parent, ojson rect) {
    int id = s.Add(name, parent);
    s[id].components.push_back(std::move(rect));
    return id;
}

ojson Centered(float x, float y, float w, float h) {
    return Rect(Vec(0.5f, 0.5f), Vec(0.5f, 0.5f), Vec(0.5f, 0.5f), Vec(w, h), Vec(x, y));
}

ojson Stretched() {
    return Rect(Vec(0, 0), Vec(1, 1), Vec(0.5f, 0.5f), Vec(0, 0), Vec(0, 0));
}

ojson& UiText(SceneBuilder& s, int id, const std::string& text, int size, ojson color) {
    auto& t = s.Component(id, "Text");
    t["text"] = text;
    t["fontSize"] = size;
    t["alignment"] = kAnchorMiddleCenter;
    t["fontStyle"] = kFontBold;
    t["wrap"] = false;
    t["color"] = std::move(color);
    t["raycastTarget"] = false;
    return t;
}

ojson& UiImage(SceneBuilder& s, int id, const std::string& sprite, ojson color = Rgba(1, 1, 1),
               bool raycast = false) {
    auto& i = s.Component(id, "Image");
    if (!sprite.empty()) i["sprite"] = sprite;
    i["color"] = std::move(color);
    i["raycastTarget"] = raycast;
    return i;
}

const Placement& At(const std::map<std::string, Placement>& layout, const std::string& name) {
    return layout.at(name);
}

std::string ZoneText(int runs) {
    switch (runs) {
        case 1:
            return "1 RUN";
        case 4:
            return "FOUR!";
        case 6:
            return "SIX!";
        default:
            return std::to_string(runs) + " RUNS";
    }
}

// The fielders' catching reach around their feet, in world units.
Box FielderBox(float x, float y) {
    float s = DepthScale(y);
    return Box::Centered(x, y + 0.15f * s, 0.5f + 0.9f * s, 0.25f + 0.3f * s);
}

}  // namespace

float DepthScale(float y) {
    return 0.78f - 0.148f * y;
}

std::map<std::string, Placement> ReadLayout(const std::string& spritesJson, std::string* error) {
    std::map<std::string, Placement> out;
    std::ifstream in(spritesJson);
    if (!in) {
        if (error) *error = "cannot read " + spritesJson;
        return out;
    }
    std::stringstream text;
    text << in.rdbuf();
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.contains("layout") || !root["layout"].is_array()) {
        if (error) *error = spritesJson + " has no layout list";
        return out;
    }
    for (const auto& e : root["layout"]) {
        Placement p;
        p.x = e.at("position")[0].get<float>();
        p.y = e.at("position")[1].get<float>();
        p.scale = e.value("scale", 1.0f);
        p.sprite = e.value("sprite", "");
        out[e.at("object").get<std::string>()] = p;
    }
    return out;
}

bool ReadSounds(const std::string& audioJson, GamePlan& plan, std::string* error) {
    std::ifstream in(audioJson);
    if (!in) {
        if (error) *error = "cannot read " + audioJson;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.contains("sfx") || !root["sfx"].is_array()) {
        if (error) *error = audioJson + " has no sfx list";
        return false;
    }
    plan.sfx.clear();
    for (const auto& e : root["sfx"]) {
        auto id = e.at("id").get<std::size_t>();
        if (plan.sfx.size() <= id) plan.sfx.resize(id + 1);
        plan.sfx[id] = e.at("name").get<std::string>();
    }
    if (root.contains("bgm") && root["bgm"].is_array() && !root["bgm"].empty()) {
        std::string file = root["bgm"][0].value("file", "");
        plan.music = file.substr(0, file.find('.'));
    }
    return !plan.sfx.empty();
}

bool MakeGamePlan(const std::map<std::string, Placement>& layout, GamePlan& plan, std::string* error) {
    for (const char* name : {"Ground", "Stump1", "Player", "WicketKeeper", "AngleMarker", "Bowler",
                             "BallStart", "BallPitch", "BallAtBat"}) {
        if (!layout.count(name)) {
            if (error) *error = std::string("the sprite layout has no \"") + name + "\"";
            return false;
        }
    }
    plan.layout = layout;
    FieldPlan& f = plan.field;
    const Placement& start = At(layout, "BallStart");
    const Placement& pitch = At(layout, "BallPitch");
    const Placement& atBat = At(layout, "BallAtBat");
    f.ballStart = {start.x, start.y};
    f.restRadius = 0.1f;
    f.peakRadius = 0.12f;
    f.fastestBall = kHitBallSpeed;

    // The bat: at rest it covers the ball's line in front of the pads; from a swing's perfect
    // moment it reaches kReach further up the pitch. The ball meets it between the pitch and
    // the stumps.
    const float batBottom = atBat.y - 0.14f, reachTop = atBat.y + 0.32f;
    f.reach = {atBat.x - 0.35f, batBottom, atBat.x + 0.35f, reachTop};
    f.bat = {atBat.x - 0.35f, batBottom, atBat.x + 0.35f, reachTop - kReach};
    const float stumpsY = atBat.y - 0.31f;
    const Box stumps = Box::Centered(atBat.x, stumpsY, 0.6f, 0.16f);
    // Three lines, each ending inside the stumps' trigger: the straight one on a good length;
    // Spin1 a little shorter, wide of leg, turning across into the stumps; Spin2 short, wide of
    // off, turning back. The ball comes on slower off the pitch, so the shorter it pitches the
    // later it reaches the bat: straight first, then Spin1, then Spin2.
    f.paths = {{"Spin1", {pitch.x - 0.27f, pitch.y + 0.45f}, {atBat.x + 0.16f, stumpsY}},
               {"Normal", {pitch.x, pitch.y}, {atBat.x, stumpsY}},
               {"Spin2", {pitch.x + 0.32f, pitch.y + 1.15f}, {atBat.x - 0.1f, stumpsY}}};

    auto zone = [&](const std::string& label, ZoneKind kind, Box box, int early = 0, int perfect = 0) {
        f.zones.push_back({label, kind, box, early, perfect, {box.cx(), box.cy()}});
    };
    zone("Stump1", ZoneKind::Stumps, stumps);
    zone("StumpLine", ZoneKind::StumpLine, Box::Centered(atBat.x, stumpsY - 0.55f, 0.76f, 0.15f));

    // Fielders: the manifest's ring, with long-off and long-on brought inside the rope and a
    // third man to match fine leg.
    struct Spot {
        const char* name;
        const char* layoutName;  // null: placed here
        float x, y;
    };
    const Spot fielders[] = {
        {"mid-off", "Fielder (mid-off)", 0, 0}, {"mid-on", "Fielder (mid-on)", 0, 0},
        {"long-off", nullptr, 4.6f, 1.8f},      {"long-on", nullptr, -4.5f, 1.8f},
        {"cover", "Fielder (cover)", 0, 0},     {"mid-wicket", "Fielder (mid-wicket)", 0, 0},
        {"point", "Fielder (point)", 0, 0},     {"square leg", "Fielder (square leg)", 0, 0},
        {"third man", nullptr, 6.9f, -3.99f},   {"fine leg", "Fielder (fine leg)", 0, 0}};
    for (const Spot& spot : fielders) {
        float x = spot.x, y = spot.y;
        if (spot.layoutName) {
            auto it = layout.find(spot.layoutName);
            if (it == layout.end()) {
                if (error) *error = std::string("the sprite layout has no \"") + spot.layoutName + "\"";
                return false;
            }
            x = it->second.x;
            y = it->second.y;
        }
        zone(std::string("Fielder ") + spot.name, ZoneKind::Fielder, FielderBox(x, y));
        f.zones.back().anchor = {x, y};
    }

    // Scoring zones, off side and leg side alike: singles close in, twos and threes in the
    // outfield, fours and sixes behind the fielders at the far rope (perfect shots pass the
    // fielders and reach them).
    struct Patch {
        const char* off;
        const char* leg;
        float x, y, w, h;  // the off-side patch; the leg side's mirrors it about the bat
        int runs;
    };
    const Patch patches[] = {{"Zone 1 Cover", "Zone 1 Mid-wicket", 1.0f, 1.05f, 0.45f, 0.4f, 1},
                             {"Zone 2 Straight Off", "Zone 2 Straight On", 0.75f, 2.72f, 0.7f, 0.32f, 2},
                             {"Zone 4 Long-off", "Zone 4 Long-on", 3.2f, 2.72f, 1.9f, 0.32f, 4},
                             {"Zone 6 Long-off", "Zone 6 Long-on", 5.825f, 2.72f, 2.55f, 0.32f, 6},
                             {"Zone 2 Extra Cover", "Zone 2 Wide Mid-on", 4.3f, 1.13f, 0.7f, 0.3f, 2},
                             {"Zone 3 Deep Point", "Zone 3 Deep Square", 6.9f, -0.3f, 0.9f, 1.0f, 3},
                             {"Zone 3 Sweeper", "Zone 3 Cow Corner", 10.3f, 1.55f, 0.8f, 1.9f, 3},
                             {"Zone 2 Backward Point", "Zone 2 Backward Square", 4.9f, -2.3f, 0.9f, 0.5f, 2},
                             {"Zone 1 Third Man", "Zone 1 Fine Leg", 2.4f, -2.8f, 0.8f, 0.5f, 1}};
    const float axis = atBat.x;
    for (const Patch& p : patches) {
        zone(p.off, ZoneKind::Score, Box::Centered(p.x, p.y, p.w, p.h), p.runs, p.runs);
        zone(p.leg, ZoneKind::Score, Box::Centered(2 * axis - p.x, p.y, p.w, p.h), p.runs, p.runs);
    }

    // The boundary: four and six over the rope; straight behind the keeper a ball is dead
    // ("OUT!", no runs, the innings goes on). Pieces meet in depth, never side by side, so a
    // ball touches one at a time and no line of flight passes between them.
    zone("Boundary Straight", ZoneKind::Boundary, {-14, 3.35f, 14, 3.85f}, 4, 6);
    zone("Boundary Off", ZoneKind::Boundary, {11.2f, -4.8f, 11.7f, 2.9f}, 4, 6);
    zone("Boundary Leg", ZoneKind::Boundary, {-11.7f, -4.8f, -11.2f, 2.9f}, 4, 6);
    zone("Boundary Third Man", ZoneKind::Boundary, {1.25f, -5.85f, 14, -5.35f}, 4, 6);
    zone("Boundary Fine Leg", ZoneKind::Boundary, {-14, -5.85f, -1.25f, -5.35f}, 4, 6);
    zone("Boundary Keeper", ZoneKind::OutBoundary, {-1.7f, -4.85f, 1.7f, -4.35f}, 0, 0);

    // The catch-all rope beyond: reached by nothing the boundary lets through, but a ball that
    // got there would still be taken off the field.
    zone("Rope Top", ZoneKind::Rope, {-18, 4.5f, 18, 5.0f});
    zone("Rope Bottom", ZoneKind::Rope, {-18, -7.4f, 18, -6.9f});
    zone("Rope Off", ZoneKind::Rope, {15, -6.6f, 15.5f, 4.1f});
    zone("Rope Leg", ZoneKind::Rope, {-15.5f, -6.6f, -15, 4.1f});

    // The batsmen's trigger in their own units (the scene places them at the layout's spot).
    const Placement& batsman = At(layout, "Player");
    auto local = [&](const Box& b, P2& offset, P2& size) {
        const float k = batsman.scale;
        offset = {(b.cx() - batsman.x) / k, (b.cy() - batsman.y) / k};
        size = {b.width() / k, b.height() / k};
    };
    local(f.bat, plan.bat.restOffset, plan.bat.restSize);
    local(f.reach, plan.bat.reachOffset, plan.bat.reachSize);

    // The bowler runs in from further up the pitch to the manifest's delivery stride.
    const Placement& bowler = At(layout, "Bowler");
    plan.bowler.crease = {bowler.x, bowler.y};
    plan.bowler.creaseScale = bowler.scale;
    plan.bowler.runUpStart = {bowler.x + 0.04f, bowler.y + 0.45f};
    plan.bowler.runUpScale = bowler.scale * DepthScale(bowler.y + 0.45f) / DepthScale(bowler.y);
    plan.bowler.followThrough = {bowler.x - 0.02f, bowler.y - 0.22f};
    plan.bowler.followScale = bowler.scale * DepthScale(bowler.y - 0.22f) / DepthScale(bowler.y);
    return true;
}

SceneBuilder BuildGameScene(const GamePlan& plan) {
    SceneBuilder s;
    const FieldPlan& f = plan.field;
    const auto& layout = plan.layout;
    const ojson white = Rgba(1, 1, 1);
    const ojson gold = Rgba(1, 0.86f, 0.2f);
    const ojson red = Rgba(1, 0.3f, 0.25f);

    // Match control first: the state and the score record.
    int manager = s.Add("GameManager");
    int audio = s.Add("AudioManager");
    int sfx = s.Add("SFX", audio);
    int music = s.Add("Music", audio);
    {
        auto& a = s.Component(sfx, "AudioSource");
        a["volume"] = 0.9f;
        auto& m = s.Component(music, "AudioSource");
        m["clip"] = plan.music;
        m["volume"] = 0.35f;
        m["loop"] = true;
        m["playWhenEnabled"] = true;
        auto& am = s.Component(audio, "AudioManager");
        am["sfxSource"] = sfx;
        am["bgmSource"] = music;
        am["audioClick"] = plan.sfx;
    }

    // The camera waits far back; its rig carries the glide out after an out.
    int rig = s.Add("Main Camera Rig");
    int camera = s.Add("Main Camera", rig, {0, 0, -8});
    {
        auto& c = s.Component(camera, "Camera");
        c["fieldOfView"] = 60;
        c["backgroundColor"] = Rgba(0.56f, 0.78f, 0.95f);
        Tween(s, camera, "StartGlide", kTransformPosition, {0, 0, -8}, {0, 0, -4}, 2.0f);
        Tween(s, rig, "EndGlide", kTransformPosition, {0, 0, 0}, {0, 0, -4}, 1.6f);
    }

    int ground = s.Add("Ground", 0, {At(layout, "Ground").x, At(layout, "Ground").y, 0});
    Sprite(s, ground, "ground", kGround);

    // The stumps: the trigger an unplayed ball ends in, and behind it the stump line.
    const Zone* stumpsZone = f.Find(ZoneKind::Stumps);
    const Placement& stumpsArt = At(layout, "Stump1");
    int stump1 = s.Add("Stump1", 0, {stumpsArt.x, stumpsArt.y, 0}, stumpsArt.scale);
    Sprite(s, stump1, "stumps", kStumpOrder);
    Layered(s, stump1, kScoreObject);
    Trigger(s, stump1, stumpsZone->box);
    s.Component(stump1, "Animator")["controller"] = "Stumps";
    {
        auto& so = s.Component(stump1, "ScoreObject");
        so["objectType"] = kObjectOut;
        so["earlyScore"] = "BOWLED!";
        so["perfectScore"] = "BOWLED!";
        so["playSFX"] = kWicket;
        Popup(s, stump1, {stumpsArt.x, stumpsArt.y + 1.35f, 0}, "BOWLED!", red);
    }
    {
        const Zone* line = f.Find(ZoneKind::StumpLine);
        int id = s.Add("StumpLine", stump1, s.LocalFor(stump1, {line->box.cx(), line->box.cy(), 0}));
        Layered(s, id, kStump);
        Trigger(s, id, line->box);
    }

    // The hit effect, where bat meets ball.
    const Placement& atBat = At(layout, "BallAtBat");
    int splat = s.Add("Splat", 0, {atBat.x, atBat.y + 0.05f, 0}, 0.8f);
    Sprite(s, splat, "", kSplatOrder, false);
    s.Component(splat, "Animator")["controller"] = "Splat";

    // Two batsmen, each with his own marker. Index 0 shows the second entry of the lists, so
    // the lists run B, A and the first button picks A. A is the one placed active: the other
    // starts inactive, so his marker routine starts when he first walks out.
    const Placement& player = At(layout, "Player");
    const Placement& marker = At(layout, "AngleMarker");
    int batsman[2];
    for (int i = 0; i < 2; ++i) {
        const std::string kit = i == 0 ? "a" : "b";
        int id = s.Add(i == 0 ? "Batsman A" : "Batsman B", 0, {player.x, player.y, 0}, player.scale);
        Sprite(s, id, "batsman_" + kit + "_idle_0", kPlayerOrder);
        Layered(s, id, kPlayer);
        Trigger(s, id, f.bat);
        s.Component(id, "Animator")["controller"] = i == 0 ? "BatsmanA" : "BatsmanB";
        int m =
            s.Add("AngleMarker", id, s.LocalFor(id, {marker.x, marker.y, 0}), marker.scale / player.scale);
        s.SetRotation(m, {0, 0, kMarkerStartAngle});
        Sprite(s, m, "marker_arrow", kEnvironment);
        auto& pc = s.Component(id, "PlayerController");
        pc["splatAnimator"] = splat;
        pc["angleMarket"] = m;
        pc["maxMarkerRotationSpeed"] = kMarkerSpeed;
        if (i == 1) s.SetActive(id, false);
        batsman[i] = id;
    }

    const Placement& keeperArt = At(layout, "WicketKeeper");
    int keeper[2];
    for (int i = 0; i < 2; ++i) {
        int id = s.Add(i == 0 ? "Keeper A" : "Keeper B", 0, {keeperArt.x, keeperArt.y, 0}, keeperArt.scale);
        Sprite(s, id, "keeper_a_0", kPlayerOrder);
        s.Component(id, "Animator")["controller"] = "Keeper";
        if (i == 1) s.SetActive(id, false);
        keeper[i] = id;
    }

    int bowler =
        s.Add("Bowler", 0, {plan.bowler.runUpStart.x, plan.bowler.runUpStart.y, 0}, plan.bowler.runUpScale);
    Sprite(s, bowler, "bowler_a_0", kPlayerOrder);
    s.Component(bowler, "Animator")["controller"] = "Bowler";
    s.Component(bowler, "Bowler");

    // The ball: it waits, hidden, in the bowler's hand. Its own scale shrinks from release to
    // the pitch; its image's scale grows from the pitch to the bat and eases back as it flies
    // on (there and back, so that each release starts from the same size).
    int ball = s.Add("Ball", 0, {f.ballStart.x, f.ballStart.y, 0});
    int ballImage = s.Add("BallImage", ball, {}, 0.25f);
    int shadow = s.Add("BallShadow", ball, {0, -0.12f, 0}, 0.3f);
    {
        Layered(s, ball, kBall);
        auto& c = s.Component(ball, "CircleCollider2D");
        c["radius"] = f.restRadius;
        auto& trail = s.Component(ball, "TrailRenderer");
        trail["enabled"] = false;
        trail["time"] = 0.22f;
        trail["startWidth"] = 0.09f;
        trail["endWidth"] = 0.0f;
        trail["startColor"] = Rgba(1, 1, 1, 0.75f);
        trail["endColor"] = Rgba(1, 1, 1, 0);
        Tween(s, ball, "ShrinkBall", kTransformScale, {1.2f, 1.2f, 1}, {1, 1, 1}, 0.55f);
        Sprite(s, ballImage, "ball", kBallOrder);
        Tween(s, ballImage, "ExpandBall", kTransformScale, {0.25f, 0.25f, 1}, {0.5f, 0.5f, 1}, 0.25f,
              kTweenPingPongOnce);
        Sprite(s, shadow, "ball_shadow", kEnvironment);
        s[shadow].components[0]["color"] = Rgba(1, 1, 1, 0.6f);
        s.SetActive(shadow, false);

        auto& b = s.Component(ball, "Ball");
        ojson types = ojson::array();
        for (const DeliveryPath& p : f.paths) {
            ojson t = ojson::object();
            t["type"] = p.name;
            t["path"] = ojson::array({Vec(f.ballStart.x, f.ballStart.y, 0), Vec(p.pitch.x, p.pitch.y, 0),
                                      Vec(p.end.x, p.end.y, 0)});
            types.push_back(std::move(t));
        }
        b["ballType"] = std::move(types);
        // Speeds of the leg to the pitch and the leg after it.
        ojson speeds = ojson::array();
        const struct {
            const char* name;
            float toPitch, afterPitch;
        } profiles[] = {{"Slow", 3.2f, 2.6f}, {"Medium", 4.2f, 3.4f}, {"Fast", 5.6f, 4.4f}};
        for (const auto& p : profiles) {
            ojson sp = ojson::object();
            sp["type"] = p.name;
            sp["speed"] = ojson::array({0.0f, p.toPitch, p.afterPitch});
            speeds.push_back(std::move(sp));
        }
        b["ballSpeed"] = std::move(speeds);
        b["shadow"] = shadow;
        b["tweenShrinkBall"] = ball;
        b["tweenExpandBall"] = ballImage;
        b["hitBallSpeed"] = kHitBallSpeed;
        b["startPos"] = Vec(f.ballStart.x, f.ballStart.y, 0);
    }

    // Fielders and scoring zones.
    for (const Zone& z : f.zones) {
        if (z.kind == ZoneKind::Fielder) {
            const float fx = z.anchor.x, fy = z.anchor.y, sc = DepthScale(fy);
            int id = s.Add("Fielder", 0, {fx, fy, 0}, sc);
            Sprite(s, id, "fielder_a_0", kPlayerOrder);
            if (fx < 0) s[id].components[0]["flipX"] = true;
            Layered(s, id, kScoreObject);
            Trigger(s, id, z.box);
            s.Component(id, "Animator")["controller"] = "Fielder";
            auto& so = s.Component(id, "ScoreObject");
            so["objectType"] = kObjectOut;
            so["earlyScore"] = "CAUGHT!";
            so["perfectScore"] = "CAUGHT!";
            so["playSFX"] = kCatch;
            Popup(s, id, {fx, fy + 1.8f * sc + 0.2f, 0}, "CAUGHT!", red);
        } else if (z.kind == ZoneKind::Score) {
            int id = s.Add(z.label, 0, {z.box.cx(), z.box.cy(), 0});
            Layered(s, id, kScoreObject);
            Trigger(s, id, z.box);
            s.Component(id, "Animator")["controller"] = "Zone";
            int badge = s.Add("Badge", id);
            int image = s.Add("Sprite", badge, {}, DepthScale(z.box.cy()) * 0.55f);
            Sprite(s, image, "badge_" + std::to_string(z.perfect), kStumpOrder, false);
            auto& so = s.Component(id, "ScoreObject");
            so["objectType"] = kObjectScore;
            so["earlyScore"] = ZoneText(z.early);
            so["perfectScore"] = ZoneText(z.perfect);
            so["earlyScorePoints"] = z.early;
            so["perfectScorePoints"] = z.perfect;
            so["playSFX"] = z.perfect >= 6 ? kWon : z.perfect >= 4 ? kCheer : kScore;
            Popup(s, id, {z.box.cx(), z.box.cy() + 0.55f, 0}, ZoneText(z.perfect),
                  z.perfect >= 4 ? gold : white);
        }
    }

    // Boundaries: their texts ride with the camera, which holds where the ball went out.
    for (const Zone& z : f.zones) {
        if (z.kind != ZoneKind::Boundary && z.kind != ZoneKind::OutBoundary) continue;
        bool out = z.kind == ZoneKind::OutBoundary;
        int text = s.Add(z.label + " Text", camera, {0, 0.35f, 4});
        Text3D(s, text, "", 0.6f, out ? red : gold);
        Tween(s, text, "Announce", kTransformLocalPosition, {0, 0.35f, 4}, {0, 0.7f, 4}, 2.0f);
        int id = s.Add(z.label, 0, {z.box.cx(), z.box.cy(), 0});
        Layered(s, id, kScoreObject);
        Trigger(s, id, z.box);
        auto& b = s.Component(id, "Boundary");
        b["objectType"] = out ? kObjectOut : kObjectScore;
        b["earlyScore"] = z.early;
        b["perfectScore"] = z.perfect;
        b["playSFX"] = out ? kGlassBreak : kCheer;
        b["textMeshRender"] = text;
    }
    for (const Zone& z : f.zones) {
        if (z.kind != ZoneKind::Rope) continue;
        int id = s.Add(z.label, 0, {z.box.cx(), z.box.cy(), 0});
        Layered(s, id, kBoundary);
        Trigger(s, id, z.box);
    }

    // UI.
    int canvas = s.Add("Canvas");
    {
        auto& c = s.Component(canvas, "Canvas");
        c["referenceResolution"] = Vec(1280, 720);
        c["matchWidthOrHeight"] = 0.5f;
        s[canvas].components.push_back(Stretched());
    }
    // The tap area lies under everything else, which takes its own clicks.
    int tap = UiObject(s, "TapArea", canvas, Stretched());
    s.Component(tap, "ClickArea");
    s.Component(tap, "InputHandler");

    int plate =
        UiObject(s, "ScorePlate", canvas, Rect(Vec(0, 1), Vec(0, 1), Vec(0, 1), Vec(380, 96), Vec(24, -20)));
    UiImage(s, plate, "ui_score_plate");
    int runs = UiObject(s, "RunsLabel", plate,
                        Rect(Vec(0, 0), Vec(1, 1), Vec(0.5f, 0.5f), Vec(-130, 0), Vec(55, 0)));
    UiText(s, runs, "RUNS:0", 40, white);

    // The shot text sits low in the left corner: the runs pop up above the zones and the
    // boundaries' texts ride above the middle, the camera holds near the ball's zone, and at
    // the moment of the shot that corner is open grass, clear of the batsman and the keeper.
    int gratification = UiObject(s, "Gratification", canvas,
                                 Rect(Vec(0, 0), Vec(0, 0), Vec(0, 0), Vec(400, 90), Vec(24, 40)));
    // Deep blue reads over the grass and the pitch alike.
    const ojson ink = Rgba(0.06f, 0.13f, 0.36f);
    UiText(s, gratification, "PERFECT SHOT!", 46, ink);
    {
        auto& t = s.Component(gratification, "TweenAlpha");
        t["MyTweenName"] = "FadeGratification";
        t["duration"] = 1.6f;
        t["startValue"] = 1.0f;
        t["endValue"] = 0.0f;
    }

    // The hint is read while the ball comes: it sits in the open grass left of the batsman,
    // over no player, in three short lines.
    int hint = UiObject(s, "TapHintLabel", canvas,
                        Rect(Vec(0, 0.5f), Vec(0, 0.5f), Vec(0, 0.5f), Vec(400, 200), Vec(40, 20)));
    UiText(s, hint, "TAP JUST BEFORE THE BALL REACHES THE BAT", 40, ink)["wrap"] = true;
    s.SetActive(hint, false);

    int countPanel = UiObject(s, "CountDownPanel", canvas, Stretched());
    UiImage(s, countPanel, "", Rgba(0.02f, 0.06f, 0.14f, 0.3f));
    s.SetActive(countPanel, false);
    int count = UiObject(s, "CountDown", countPanel, Centered(0, 40, 420, 320));
    s.Component(count, "Animator")["controller"] = "CountDown";
    s.Component(count, "CountDown")["countDownPanel"] = countPanel;
    const struct {
        const char* name;
        const char* sprite;
        float w, h;
    } counts[] = {{"Three", "ui_countdown_3", 260, 260},
                  {"Two", "ui_countdown_2", 260, 260},
                  {"One", "ui_countdown_1", 260, 260},
                  {"Go", "ui_countdown_go", 360, 200}};
    for (const auto& c : counts) {
        int id = UiObject(s, c.name, count, Centered(0, 0, c.w, c.h));
        UiImage(s, id, c.sprite);
        s.SetActive(id, false);
    }

    int selection = UiObject(s, "CharacterSelectionPanel", canvas, Stretched());
    UiImage(s, selection, "", Rgba(0.02f, 0.06f, 0.14f, 0.55f), true);
    int popup = UiObject(s, "Popup", selection, Centered(0, -10, 760, 500));
    UiImage(s, popup, "ui_popup", Rgba(1, 1, 1), true);
    int title =
        UiObject(s, "Title", popup, Rect(Vec(0, 1), Vec(1, 1), Vec(0.5f, 1), Vec(0, 110), Vec(0, -8)));
    UiText(s, title, "CHOOSE YOUR BATSMAN", 40, white);
    int buttons[2];
    const struct {
        const char* name;
        const char* sprite;
        const char* portrait;
        const char* label;
        float x;
    } choices[] = {{"BatsmanOne", "ui_button_blue", "batsman_a_idle_0", "BLUE", -170},
                   {"BatsmanTwo", "ui_button_orange", "batsman_b_idle_0", "ORANGE", 170}};
    for (int i = 0; i < 2; ++i) {
        const auto& c = choices[i];
        // The button's plate at the sprite's own proportions, the batsman standing on it.
        int b = UiObject(s, c.name, popup, Centered(c.x, -150, 300, 98));
        UiImage(s, b, c.sprite, Rgba(1, 1, 1), true);
        s.Component(b, "Button");
        int portrait = UiObject(s, "Portrait", b, Centered(0, 150, 140, 220));
        UiImage(s, portrait, c.portrait, Rgba(1, 1, 1), true)["preserveAspect"] = true;
        int label = UiObject(s, "Label", b, Stretched());
        UiText(s, label, c.label, 36, white);
        buttons[i] = b;
    }
    {
        auto& panel = s.Component(selection, "CharacterSelectionPanel");
        panel["batsmanOne"] = buttons[0];
        panel["batsmanTwo"] = buttons[1];
        panel["countDownPanel"] = countPanel;
    }
    // The pause button and panel and the in-game menu controller, over everything above.
    AddMatchMenus(s, canvas, countPanel, selection);

    // Now that every object has its id, the match controller's references.
    {
        auto& gm = s.Component(manager, "GameManager");
        gm["gratification"] = gratification;
        gm["player"] = ojson::array({batsman[1], batsman[0]});
        gm["wicketKeeper"] = ojson::array({keeper[1], keeper[0]});
        gm["cameraController"] = camera;
        auto& th = s.Component(manager, "TapHint");
        th["text"] = hint;
        th["message"] = "TAP JUST BEFORE THE BALL REACHES THE BAT";
        auto& dm = s.Component(manager, "DataManager");
        // A gentle start: two straight slow balls, then spin and pace.
        ojson seq = ojson::array();
        for (auto [type, speed] : {std::pair{1, 0}, {1, 0}, {0, 0}, {1, 1}, {2, 1}, {0, 1}, {1, 2}}) {
            ojson e = ojson::object();
            e["ballType"] = type;
            e["ballSpeed"] = speed;
            seq.push_back(std::move(e));
        }
        dm["ballDeliveryData"] = std::move(seq);
        dm["text"] = runs;

        auto& cc = s.Component(camera, "CameraController");
        cc["zEndPosition"] = -4.0f;  // the play depth: no jump in z when the ball is struck
        cc["ball"] = ball;
        cc["cameraSpeed"] = 5.0f;
        cc["xMin"] = -6.5f;
        cc["xMax"] = 6.5f;
        cc["yMin"] = -3.0f;
        cc["yMax"] = 2.5f;
        cc["smoothSpeed"] = 0.07f;
        cc["startCameraTween"] = camera;
        cc["endCameraTween"] = rig;
    }
    return s;
}

}  // namespace scenetool
