/*
 * Reads JSON bodies, bearer tokens and cookies out of httplib requests and fills httplib
 * responses. The readers report malformed or absent input through false or an empty string. The
 * reply methods forbid caching, and SendWalletError goes through SendJson so that both share one
 * format.
 */
#include "devservices/Http.h"

#include <nlohmann/json.hpp>

#include "devservices/Text.h"

namespace devservices {

bool Http::ParseObject(const std::string& body, nlohmann::json& out) {
    // With exceptions off, malformed text yields a discarded value, which is not an object. The
    // output is overwritten even when the result is false.
    out = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    return out.is_object();
}

bool Http::IsJsonContentType(const httplib::Request& req) {
    // A missing header is refused, and so is a repeated one, which would leave open which value
    // holds.
    if (req.get_header_value_count("Content-Type") != 1) return false;
    std::string value = req.get_header_value("Content-Type");
    std::size_t semicolon = value.find(';');
    if (!Text::EqualsIgnoreCase(Text::Trim(std::string_view(value).substr(0, semicolon)),
                                "application/json")) {
        return false;
    }
    // Walks the parameters after the media type and ignores those other than charset. For
    // application/json; charset="UTF-8" the quotes come off and the comparison ignores case, so it
    // passes.
    while (semicolon != std::string::npos) {
        std::size_t next = value.find(';', semicolon + 1);
        // On the last parameter next is npos and the count wraps to a huge number, which substr
        // cuts at the end of the text.
        std::string param = Text::Trim(std::string_view(value).substr(semicolon + 1, next - semicolon - 1));
        std::size_t eq = param.find('=');
        if (eq != std::string::npos && Text::EqualsIgnoreCase(Text::Trim(param.substr(0, eq)), "charset")) {
            std::string charset = Text::Trim(param.substr(eq + 1));
            if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"') {
                charset = charset.substr(1, charset.size() - 2);
            }
            if (!Text::EqualsIgnoreCase(charset, "utf-8")) return false;
        }
        semicolon = next;
    }
    return true;
}

void Http::SendJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // Invalid UTF-8 in a string becomes the replacement character; the default handler would throw
    // here.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

void Http::SendWalletError(httplib::Response& res, int status, const std::string& code,
                           const std::string& message) {
    SendJson(res, status, nlohmann::json{{"error", code}, {"message", message}});
}

void Http::SendHtml(httplib::Response& res, int status, const std::string& html) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // The page URLs carry tokens; keep them out of any Referer.
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.set_content(html, "text/html; charset=utf-8");
}

void Http::Redirect(httplib::Response& res, const std::string& location) {
    // 303 makes the browser fetch the target with GET, so reloading it does not send the form
    // again.
    res.status = 303;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Location", location);
}

std::string Http::BearerToken(const httplib::Request& req) {
    std::string value = req.get_header_value("Authorization");
    constexpr std::size_t kScheme = 7;  // "Bearer "
    if (value.size() <= kScheme || !Text::EqualsIgnoreCase(value.substr(0, kScheme), "bearer ")) return {};
    return Text::Trim(value.substr(kScheme));
}

std::string Http::Cookie(const httplib::Request& req, const std::string& name) {
    std::string header = req.get_header_value("Cookie");
    std::size_t pos = 0;
    while (pos < header.size()) {
        std::size_t end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        std::string pair = Text::Trim(std::string_view(header).substr(pos, end - pos));
        std::size_t eq = pair.find('=');
        // Splits at the first equals sign, so a value such as a=b stays whole. The first cookie of
        // that name wins.
        if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        pos = end + 1;
    }
    return {};
}

}  // namespace devservices
