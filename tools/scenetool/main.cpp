// bastrow-scene: reads scene files through the component registry and writes them back.
//   bastrow-scene list FILE                         objects, their parents and components
//   bastrow-scene check FILE...                     reports unknown types, fields and references
//   bastrow-scene normalize FILE [-o OUT] [--force] writes the file back in normal form
//   bastrow-scene tween FILE OBJECT COMMAND [--index N] [-o OUT]
//        applies a transform tween's editing command, e.g. CopyTransformTo=StartingVector
// Components are built but never woken: no OnCreate, OnEnabled or Start runs.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameContent.h"
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneBatch.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/scene/SceneFile.h"
#include "tween/ApplyTweenTransformCommand.h"

namespace {

int Usage() {
    std::cerr << "usage: bastrow-scene list FILE\n"
                 "       bastrow-scene check FILE...\n"
                 "       bastrow-scene normalize FILE [-o OUT] [--force]\n"
                 "       bastrow-scene tween FILE OBJECT COMMAND [--index N] [-o OUT]\n";
    return 2;
}

void PrintProblems(const engine::SceneFile::Result& r) {
    for (const auto& p : r.problems) std::cerr << p << "\n";
}

// Loads inside an open batch so that nothing wakes, prints the problems and hands the result to
// use; the world is reset (abandoning the batch) before anything could wake.
template <class F>
int WithSceneAsleep(const std::string& path, F use) {
    engine::World::Get().Reset();
    engine::SceneBatch asleep;
    const engine::SceneFile::Result r = engine::SceneFile::Load(path);
    PrintProblems(r);
    const int code = use(r);
    engine::World::Get().Reset();
    return code;
}

bool WriteOut(const std::string& path) {
    std::string text = engine::SceneFile::Write(engine::World::Get().activeScene());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "bastrow-scene: cannot write " << path << "\n";
        return false;
    }
    return true;
}

int List(const std::string& path) {
    return WithSceneAsleep(path, [](const engine::SceneFile::Result& r) {
        if (!r.ok) return 1;
        for (engine::SceneObject* o : r.objects) {
            int depth = 0;
            for (auto* t = o->transform().parent(); t; t = t->parent()) ++depth;
            std::cout << std::string(static_cast<std::size_t>(depth) * 2, ' ') << o->name()
                      << (o->IsActive() ? "" : " (inactive)") << "  layer " << o->layer() << ":";
            for (const auto& c : o->components()) std::cout << " " << engine::ComponentRegistry::NameOf(*c);
            std::cout << "\n";
        }
        return 0;
    });
}

int Check(const std::vector<std::string>& files) {
    int bad = 0;
    for (const auto& f : files) {
        bad += WithSceneAsleep(f, [&f](const engine::SceneFile::Result& r) {
            if (!r.ok || !r.problems.empty()) return 1;
            std::cout << f << ": ok (" << r.objects.size() << " objects)\n";
            return 0;
        });
    }
    return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    engine::Log::SetConsoleEnabled(false);
    app::RegisterGameContent();
    engine::Log::SetConsoleEnabled(true);

    const std::string verb = args[0];
    std::string out;
    bool force = false;
    int index = 0;
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--force")
            force = true;
        else if (args[i] == "--index" && i + 1 < args.size())
            index = std::atoi(args[++i].c_str());
        else
            rest.push_back(args[i]);
    }

    int code = 0;
    if (verb == "list" && rest.size() == 1) {
        code = List(rest[0]);
    } else if (verb == "check" && !rest.empty()) {
        code = Check(rest);
    } else if (verb == "normalize" && rest.size() == 1) {
        code = WithSceneAsleep(rest[0], [&](const engine::SceneFile::Result& r) {
            if (!r.ok || (!r.problems.empty() && !force)) {
                std::cerr << "bastrow-scene: not written (problems above; --force writes anyway)\n";
                return 1;
            }
            return WriteOut(out.empty() ? rest[0] : out) ? 0 : 1;
        });
    } else if (verb == "tween" && rest.size() == 3) {
        code = WithSceneAsleep(rest[0], [&](const engine::SceneFile::Result& r) {
            std::string error;
            if (!r.ok) return 1;
            if (!Velloran::Bastrow::ApplyTweenTransformCommand(engine::World::Get().activeScene(), rest[1],
                                                               rest[2], &error, index)) {
                std::cerr << "bastrow-scene: " << error << "\n";
                return 1;
            }
            return WriteOut(out.empty() ? rest[0] : out) ? 0 : 1;
        });
    } else {
        code = Usage();
    }
    engine::World::Get().Reset();
    return code;
}
