// bastrow-make-scene ASSETS [--check] [--table]
// Writes ASSETS/scenes/Game.json, ASSETS/scenes/Start.json (the menus) and the match's
// controllers in ASSETS/animations from the sprite manifest's layout and the sound pack,
// after proving the ground sound (every delivery meets the bat and ends in the stumps, every
// line of flight ends in a zone or a boundary, no two triggers close enough to take one ball
// twice). --check writes nothing;
// --table prints what a struck ball meets, angle by angle.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "scene/FieldPlan.h"
#include "scene/GameScene.h"
#include "scene/MatchAnimations.h"
#include "scene/MenuScenes.h"

namespace {

using ojson = nlohmann::ordered_json;

// Indented like dump(1), but anything short that holds no object or list of them (a
// vector, a key, a small record) stays on one line, so that the files read and diff well.
void Pretty(const ojson& j, int indent, std::string& out) {
    std::string flat = j.dump();
    bool nested = false;
    if (j.is_structured())
        for (const auto& e : j)
            nested = nested || (e.is_structured() && !e.empty() && e.size() > 2) || e.is_object();
    if (!j.is_structured() || (!nested && flat.size() <= 100)) {
        out += flat;
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 1), ' ');
    out += j.is_object() ? "{\n" : "[\n";
    std::size_t i = 0;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out += pad + ojson(it.key()).dump() + ": ";
            Pretty(it.value(), indent + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
    } else {
        for (const auto& e : j) {
            out += pad;
            Pretty(e, indent + 1, out);
            out += ++i < j.size() ? ",\n" : "\n";
        }
    }
    out += std::string(static_cast<std::size_t>(indent), ' ') + (j.is_object() ? "}" : "]");
}

// The scene's numbers are floats; written as doubles they would show their binary noise
// (0.800000011920929). Six significant digits is what a float holds.
void Tidy(ojson& j) {
    if (j.is_number_float()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", j.get<double>());
        j = std::strtod(buf, nullptr);
    } else if (j.is_structured()) {
        for (auto& e : j) Tidy(e);
    }
}

bool WriteJson(const std::filesystem::path& path, ojson j) {
    Tidy(j);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string text;
    Pretty(j, 0, text);
    out << text << '\n';
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    bool checkOnly = false, table = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") {
            checkOnly = true;
        } else if (a == "--table") {
            table = true;
        } else if (!a.empty() && a[0] != '-' && assets.empty()) {
            assets = a;
        } else {
            std::fprintf(stderr, "usage: %s ASSETS [--check] [--table]\n", argv[0]);
            return 2;
        }
    }
    if (assets.empty()) {
        std::fprintf(stderr, "usage: %s ASSETS [--check] [--table]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(assets);
    std::string error;
    auto layout = scenetool::ReadLayout((root / "sprites" / "sprites.json").string(), &error);
    scenetool::GamePlan plan;
    if (layout.empty() || !scenetool::MakeGamePlan(layout, plan, &error) ||
        !scenetool::ReadSounds((root / "audio" / "audio.json").string(), plan, &error)) {
        std::fprintf(stderr, "bastrow-make-scene: %s\n", error.c_str());
        return 1;
    }
    if (table) {
        std::fputs(scenetool::OutcomeTable(plan.field).c_str(), stdout);
        for (const auto& z : scenetool::Shares(plan.field))
            if (z.perfect + z.early > 0)
                std::printf("  %-24s %5.1f%% of perfect, %5.1f%% of early shots\n", z.label.c_str(),
                            static_cast<double>(z.perfect * 100), static_cast<double>(z.early * 100));
    }
    auto problems = scenetool::CheckField(plan.field);
    for (const auto& p : problems) std::fprintf(stderr, "bastrow-make-scene: %s\n", p.c_str());
    if (!problems.empty()) return 1;
    if (checkOnly) {
        std::printf("the ground is sound\n");
        return 0;
    }

    scenetool::SceneBuilder scene = scenetool::BuildGameScene(plan);
    if (!WriteJson(root / "scenes" / "Game.json", scene.ToJson())) {
        std::fprintf(stderr, "bastrow-make-scene: cannot write %s\n",
                     (root / "scenes" / "Game.json").string().c_str());
        return 1;
    }
    if (!WriteJson(root / "scenes" / "Start.json", scenetool::BuildStartScene().ToJson())) {
        std::fprintf(stderr, "bastrow-make-scene: cannot write %s\n",
                     (root / "scenes" / "Start.json").string().c_str());
        return 1;
    }
    auto controllers = scenetool::MatchAnimations(plan.bowler, plan.bat);
    for (const auto& [name, json] : controllers) {
        auto path = root / "animations" / (name + ".json");
        if (!WriteJson(path, json)) {
            std::fprintf(stderr, "bastrow-make-scene: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    std::printf("wrote scenes/Game.json, scenes/Start.json and %zu controllers in animations/\n",
                controllers.size());
    return 0;
}
