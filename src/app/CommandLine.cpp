/*
 * Turns the program's arguments into Options or an error message. ParseCommandLine makes one pass
 * and stops at the first error, leaving the options read so far in the result. The autoplay mode
 * is checked there but kept as text, and AutoplayStyle parses it again into a style. UsageText is
 * written by hand, so a new option has to be added in both places.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "app/ScriptedBatsman.h"

namespace app {

namespace {

// Accepts only text that is a number from end to end: "12x" stops short of the end, "+5" does not
// parse, and a value too large for long gives an error code. "-3" does pass, so callers check the
// sign.
bool ParseNumber(const std::string& text, long& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

ScriptedBatsman::Style AutoplayStyle(const Options& options) {
    ScriptedBatsman::Style style;
    // Resets the style, so nothing written during a refused parse is left in it.
    if (!ScriptedBatsman::ParseStyle(options.autoplay, style)) style = ScriptedBatsman::Style();
    return style;
}

std::string UsageText() {
    return "Usage: bastrow [options] [bastrow-url]\n"
           "  --headless            run without a window (no display needed)\n"
           "  --frames N            stop after N frames\n"
           "  --screenshot FILE     save the last frame as a PNG\n"
           "  --scene NAME          start in scene NAME\n"
           "  --autoplay[=MODE]     a scripted player bats: perfect, early, random (default) or\n"
           "                        human:SIGMA (perfect timing plus an error of SIGMA ms)\n"
           "  --seed S              seed for the scripted player and the deliveries\n"
           "  --report              print one JSON line describing the run when it ends\n"
           "  --max-balls N         with --autoplay: stop after N balls (also with --frames)\n"
           "  --config FILE         read an extra configuration file\n"
           "  --dev                 open the development-host login panel\n"
           "  --help                show this text\n";
}

// The arguments must come without the program name, because the loop starts at index 0 and would
// take it for the URL.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto need = [&](std::size_t& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            r.error = flag + " needs a value";
            return std::nullopt;
        }
        // Moves the caller's index onto the value, so the loop does not read it again as an
        // argument. The value is taken even if it starts with a dash.
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames" || a == "--max-balls" || a == "--seed") {
            auto v = need(i, a);
            if (!v) break;
            long n = 0;
            if (!ParseNumber(*v, n) || n < 0) {
                r.error = a + " takes a whole number, not \"" + *v + "\"";
                break;
            }
            if (a == "--frames")
                o.frames = n;
            else if (a == "--max-balls")
                o.maxBalls = n;
            else
                o.seed = static_cast<unsigned long>(n);
        } else if (a == "--screenshot") {
            if (auto v = need(i, a)) o.screenshot = *v;
        } else if (a == "--scene") {
            if (auto v = need(i, a)) o.scene = *v;
        } else if (a == "--config") {
            if (auto v = need(i, a)) o.config = *v;
        } else if (a == "--autoplay") {
            // The bare form takes no following value: in "--autoplay early", "early" becomes the
            // URL.
            o.autoplay = "random";
        } else if (a.rfind("--autoplay=", 0) == 0) {
            // 11 is the length of "--autoplay=", so "--autoplay=early" leaves "early".
            o.autoplay = a.substr(11);
            ScriptedBatsman::Style style;
            if (!ScriptedBatsman::ParseStyle(o.autoplay, style))
                r.error =
                    "--autoplay takes perfect, early, random or human:SIGMA, not \"" + o.autoplay + "\"";
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (!a.empty() && a[0] == '-') {
            r.error = "unknown option " + a;
        } else if (o.url.empty()) {
            // The first bare argument is the URL, and another one after it is an error.
            o.url = a;
        } else {
            r.error = "unexpected argument " + a;
        }
    }
    return r;
}

}  // namespace app
