/*
 * Turns the pose lists into named sprite frames and registers the animations that play them. For a
 * character, the poses become deferred draw functions, Names makes a matching list of frame names,
 * and WorldFrames joins the two for the sheet. The animations refer to frames by those names, so
 * one drawn frame can serve several of them. AddCharacters runs this for both teams, with the
 * team's id inside the names to keep them apart.
 */
#include "sprites/CharacterSprites.h"

#include <string>
#include <vector>

#include "sprites/BatsmanPoses.h"
#include "sprites/FieldingPoses.h"
#include "sprites/Figure.h"
#include "sprites/Kit.h"

namespace sprites {

using art::Canvas;
using art::Colour;
using art::Rect;
using art::Shape;

namespace {

// Drawing area about the feet, wide enough for a raised bat.
const Rect kFigureArea{{-1.4f, -0.3f}, {1.4f, 2.3f}};

// The pose, kit and view are captured by value because the returned function is kept in a list
// after the loop's pose is gone. The shadow is painted first, under the figure, and stays at the
// origin even when the pose moves away from it.
DrawFn Figure(const Pose& pose, const Kit& kit, const View& view, float shadowWidth = 0.34f) {
    return [pose, kit, view, shadowWidth](Canvas& c) {
        c.FillSoft(Shape::Ellipse({0.0f, 0.0f}, shadowWidth, shadowWidth * 0.26f),
                   Colour{0.02f, 0.12f, 0.02f, 0.32f}, 0.05f);
        DrawFigure(c, pose, kit, view);
    };
}

// Numbering starts at 0. Callers pass the size of their draw list so that names and frames pair up
// one to one.
std::vector<std::string> Names(const std::string& stem, std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(stem + "_" + std::to_string(i));
    return out;
}

void AddBatsman(SpriteSheet& sheet, float ppu, const std::string& id, const Kit& kit) {
    View view = BatsmanView();
    std::string stem = "batsman_" + id;
    std::vector<DrawFn> idle;
    // The phases stop at 0.75, since 1.0 would repeat the first frame when the idle loops.
    for (int i = 0; i < 4; ++i) idle.push_back(Figure(BatsmanIdle(i / 4.0f), kit, view));
    std::vector<std::string> idleNames = Names(stem + "_idle", idle.size());
    sheet.Add(WorldFrames(idleNames, kFigureArea, ppu, idle));
    sheet.AddAnimation({stem + "_idle", idleNames, 6.0f, true, {}, "the animator state \"Player-Idle\""});
    for (const ShotInfo& shot : Shots()) {
        std::vector<DrawFn> draws;
        for (const Pose& p : BatsmanShot(shot.value)) draws.push_back(Figure(p, kit, view));
        std::string name = stem + "_shot" + std::to_string(shot.value) + "_" + shot.id;
        std::vector<std::string> names = Names(name, draws.size());
        sheet.Add(WorldFrames(names, kFigureArea, ppu, draws));
        // The ToggleShot event sits on index 2, the contact frame of the four that a swing
        // returns.
        sheet.AddAnimation({name,
                            names,
                            14.0f,
                            false,
                            {{"ToggleShot", 2}},
                            std::string("\"Shot\" = ") + std::to_string(shot.value) + ": " + shot.name +
                                "; returns to idle after the last frame"});
    }
}

void AddFielding(SpriteSheet& sheet, float ppu, const std::string& id, const Kit& bowler, const Kit& keeper,
                 const Kit& fielder) {
    std::vector<DrawFn> bowl;
    for (const Pose& p : BowlerFrames()) bowl.push_back(Figure(p, bowler, BowlerView()));
    std::vector<std::string> bowlNames = Names("bowler_" + id, bowl.size());
    sheet.Add(WorldFrames(bowlNames, kFigureArea, ppu, bowl));
    sheet.AddAnimation({"bowler_" + id + "_bowl",
                        bowlNames,
                        10.0f,
                        false,
                        {{"Bowl", BowlerReleaseFrame()}},
                        "trigger \"Bowl\"; call Bowler.Bowl() on the release frame"});
    // The idle reuses the first run-up frame by name, so no extra sprite is drawn.
    sheet.AddAnimation({"bowler_" + id + "_idle", {bowlNames.front()}, 1.0f, true, {}, ""});

    std::vector<DrawFn> keep;
    for (const Pose& p : KeeperFrames()) keep.push_back(Figure(p, keeper, KeeperView(), 0.42f));
    std::vector<std::string> keepNames = Names("keeper_" + id, keep.size());
    sheet.Add(WorldFrames(keepNames, kFigureArea, ppu, keep));
    sheet.AddAnimation({"keeper_" + id + "_idle", {keepNames[0]}, 1.0f, true, {}, ""});
    // The two keeper frames are played as down, up, up, down, which holds the catch for two steps.
    // This needs KeeperFrames to return at least two poses.
    sheet.AddAnimation({"keeper_" + id + "_catch",
                        {keepNames[0], keepNames[1], keepNames[1], keepNames[0]},
                        8.0f,
                        false,
                        {},
                        ""});

    std::vector<DrawFn> field;
    for (const Pose& p : FielderFrames()) field.push_back(Figure(p, fielder, FielderView()));
    std::vector<std::string> fieldNames = Names("fielder_" + id, field.size());
    sheet.Add(WorldFrames(fieldNames, kFigureArea, ppu, field));
    sheet.AddAnimation(
        {"fielder_" + id + "_idle", {fieldNames[0]}, 1.0f, true, {}, "the \"Idle\" state of a Fielder"});
    sheet.AddAnimation(
        {"fielder_" + id + "_hit", {fieldNames[1]}, 1.0f, false, {}, "the \"Hit\" state: the catch"});
}

}  // namespace

// The ids must differ between teams, because they are what separates names such as keeper_a_0 and
// keeper_b_0.
void AddCharacters(SpriteSheet& sheet, float ppu) {
    AddBatsman(sheet, ppu, "a", Kit::BatsmanA());
    AddBatsman(sheet, ppu, "b", Kit::BatsmanB());
    AddFielding(sheet, ppu, "a", Kit::BowlerA(), Kit::KeeperA(), Kit::FielderA());
    AddFielding(sheet, ppu, "b", Kit::BowlerB(), Kit::KeeperB(), Kit::FielderB());
}

}  // namespace sprites
