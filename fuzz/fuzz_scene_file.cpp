// The scene reader, building into an empty world with the engine's components registered.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/EngineComponents.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/scene/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready =
        (engine::Log::SetConsoleEnabled(false), engine::RegisterEngineComponents(), true);
    (void)ready;
    (void)engine::SceneFile::Read(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    engine::World::Get().Reset();
    return 0;
}
