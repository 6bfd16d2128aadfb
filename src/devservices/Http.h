#pragma once

#include <httplib.h>

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devservices {

// Reading requests and writing replies, shared by the APIs and the pages.
class Http {
public:
    // The body as a JSON object; false when it is not valid JSON or not an object.
    static bool ParseObject(const std::string& body, nlohmann::json& out);
    // Whether the request says its body is application/json, in UTF-8 when a charset is named.
    static bool IsJsonContentType(const httplib::Request& req);

    static void SendJson(httplib::Response& res, int status, const nlohmann::json& body);
    // The wallet's error shape: {"error": code, "message": text}, every value a string.
    static void SendWalletError(httplib::Response& res, int status, const std::string& code,
                                const std::string& message);
    static void SendHtml(httplib::Response& res, int status, const std::string& html);
    // 303 See Other to `location`.
    static void Redirect(httplib::Response& res, const std::string& location);

    // The token of "Authorization: Bearer <token>"; empty when the header has another form.
    static std::string BearerToken(const httplib::Request& req);
    // A cookie's value from the Cookie header; empty when absent.
    static std::string Cookie(const httplib::Request& req, const std::string& name);
};

}  // namespace devservices
