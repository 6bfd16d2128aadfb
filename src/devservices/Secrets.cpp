/*
 * Draws credentials from OpenSSL's random generator and turns secrets into forms that can be
 * stored or compared without keeping the secret itself. Tokens go through one plain SHA-256, while
 * passwords go through salted PBKDF2, whose text form carries the iteration count and salt that
 * VerifyPassword needs to repeat the work. A failing generator or key derivation throws instead of
 * returning bytes.
 */
#include "devservices/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace devservices {

namespace {

// Applies to new hashes only: VerifyPassword uses the count stored in the text, so changing this
// leaves older hashes verifiable.
constexpr int kPasswordIterations = 20000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

std::vector<unsigned char> RandomBytes(std::size_t n) {
    std::vector<unsigned char> bytes(n);
    if (n > 0 && RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
        throw std::runtime_error("the random generator failed");
    }
    return bytes;
}

std::string Hex(const unsigned char* data, std::size_t n, const char* digits) {
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

std::string LowerHex(const unsigned char* data, std::size_t n) {
    return Hex(data, n, "0123456789abcdef");
}

// Takes either case and refuses an odd length or a stray character. On a stray one `out` already
// holds the bytes before it, so callers must look at the result first. Empty text succeeds with no
// bytes.
bool FromHex(std::string_view hex, std::vector<unsigned char>& out) {
    if (hex.size() % 2 != 0) return false;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]);
        int lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

std::vector<unsigned char> Pbkdf2(std::string_view password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1) {
        throw std::runtime_error("password hashing failed");
    }
    return out;
}

}  // namespace

// Collects bytes in `buffer` and emits the top six waiting bits at a time. Fewer than six wait
// between bytes, so bits shifted out of the 32-bit buffer were already emitted. 32 bytes are 256
// bits: 42 full characters and one more for the last 4 bits, 43 in all.
std::string Secrets::RandomToken(std::size_t bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<unsigned char> raw = RandomBytes(bytes);
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char b : raw) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 0x3f]);
        }
    }
    // Pads the leftover 2 or 4 bits with zeros on the right to fill one character.
    if (bits > 0) {
        out.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3f]);
    }
    return out;
}

std::string Secrets::RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw = RandomBytes(bytes);
    return LowerHex(raw.data(), raw.size());
}

std::string Secrets::RandomUpperHex(std::size_t bytes) {
    std::vector<unsigned char> raw = RandomBytes(bytes);
    return Hex(raw.data(), raw.size(), "0123456789ABCDEF");
}

std::string Secrets::Hash(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return LowerHex(digest, sizeof digest);
}

std::string Secrets::HashPassword(std::string_view password) {
    std::vector<unsigned char> salt = RandomBytes(kSaltBytes);
    std::vector<unsigned char> hash = Pbkdf2(password, salt, kPasswordIterations);
    return "pbkdf2-sha256$" + std::to_string(kPasswordIterations) + "$" + LowerHex(salt.data(), salt.size()) +
           "$" + LowerHex(hash.data(), hash.size());
}

bool Secrets::VerifyPassword(std::string_view password, std::string_view stored) {
    constexpr std::string_view kPrefix = "pbkdf2-sha256$";
    if (stored.substr(0, kPrefix.size()) != kPrefix) return false;
    std::string_view rest = stored.substr(kPrefix.size());
    std::size_t a = rest.find('$');
    std::size_t b = a == std::string_view::npos ? a : rest.find('$', a + 1);
    if (b == std::string_view::npos) return false;
    int iterations = 0;
    for (char c : rest.substr(0, a)) {
        // The limit is tested before each digit is added, so the count tops out at 100,000,009,
        // which still fits an int.
        if (c < '0' || c > '9' || iterations > 10'000'000) return false;
        iterations = iterations * 10 + (c - '0');
    }
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    // An empty count field leaves 0 and is refused here. A hash of another length must be refused
    // too, since the comparison below reads kHashBytes from both buffers.
    if (iterations <= 0 || !FromHex(rest.substr(a + 1, b - a - 1), salt) ||
        !FromHex(rest.substr(b + 1), expected) || expected.size() != kHashBytes) {
        return false;
    }
    std::vector<unsigned char> actual = Pbkdf2(password, salt, iterations);
    return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

bool Secrets::Equal(std::string_view a, std::string_view b) {
    // Compare digests so that the length of the secret does not show either.
    std::string ha = Hash(a);
    std::string hb = Hash(b);
    // Both are 64 hex characters, so ha.size() bounds the read of hb as well.
    return CRYPTO_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

}  // namespace devservices
