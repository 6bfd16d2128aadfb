#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "bastrow: " << parsed.error << "\n" << app::UsageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    return app::RunGame(parsed.options);
}
