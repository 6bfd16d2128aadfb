#pragma once

#include <string>
#include <string_view>

namespace devservices {

// Plain pages without scripts: they work in a small embedded browser and for a scripted client.
class Html {
public:
    static std::string Escape(std::string_view text);
    // A whole document; `compact` for pages shown inside the game.
    static std::string Page(const std::string& title, const std::string& body, bool compact);
    static std::string Hidden(const std::string& name, const std::string& value);
    // A labelled input; type "text", "email" or "password".
    static std::string Field(const std::string& label, const std::string& name, const std::string& type,
                             const std::string& value, const std::string& autocomplete);
    // A submit button sending action=<action>.
    static std::string Button(const std::string& action, const std::string& label, bool primary);
    // A boxed message; kind "error" or "info".
    static std::string Notice(const std::string& text, const std::string& kind);
};

}  // namespace devservices
