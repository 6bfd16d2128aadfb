#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace devservices {

// Random credentials and the one-way forms the service keeps of them (OpenSSL).
class Secrets {
public:
    // Unpadded base64url of `bytes` random bytes: safe in URLs, queries and deep links as it stands.
    static std::string RandomToken(std::size_t bytes = 32);
    // Lower-case hex of `bytes` random bytes.
    static std::string RandomHex(std::size_t bytes);
    // Upper-case hex of `bytes` random bytes.
    static std::string RandomUpperHex(std::size_t bytes);

    // What the store keeps instead of a bearer token, code or ticket.
    static std::string Hash(std::string_view token);

    // A salted, slow password hash ("pbkdf2-sha256$iterations$salt$hash") and its check.
    static std::string HashPassword(std::string_view password);
    static bool VerifyPassword(std::string_view password, std::string_view stored);

    // Comparison whose time does not depend on where the texts differ.
    static bool Equal(std::string_view a, std::string_view b);
};

}  // namespace devservices
