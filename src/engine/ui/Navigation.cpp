#include "engine/ui/Navigation.h"

#include "engine/Log.h"

namespace engine::ui {

namespace {
constexpr std::size_t kHistory = 64;
std::vector<std::string>& H() {
    static std::vector<std::string> h;
    return h;
}
}  // namespace

void Navigation::SendGameEvent(const std::string& name) {
    auto& h = H();
    if (h.size() == kHistory) h.erase(h.begin());
    h.push_back(name);
    gameEventSent.Raise(name);
}

const std::vector<std::string>& Navigation::History() {
    return H();
}
void Navigation::ClearHistory() {
    H().clear();
}

}  // namespace engine::ui
