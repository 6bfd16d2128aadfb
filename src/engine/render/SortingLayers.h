#pragma once
// Named draw layers, back to front. Renderers on a later layer are drawn over earlier ones
// whatever their order; unknown names draw on "Default".
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
    // Back to front. "Default" is added at the front when missing.
    static void Set(std::vector<std::string> names);
    static const std::vector<std::string>& names();
    static int IndexOf(std::string_view name);
    static void Reset();  // the built-in list
    // Changes whenever the list does, so cached indices can be refreshed.
    static unsigned generation();
};

}  // namespace engine
