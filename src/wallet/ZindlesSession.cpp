#include "wallet/ZindlesSession.h"

#include <cstdint>
#include <functional>
#include <map>

#include "engine/Log.h"
#include "engine/SecretStore.h"
#include "engine/Settings.h"
#include "wallet/Constants.h"

namespace ZindlesSDK {

namespace {

// What this run wrote or removed, kept in memory as well, so that a token just received can be
// used for the rest of the run whatever the storage does with it (a lost key, a damaged file).
// It belongs to one store: a store closed or opened elsewhere starts it afresh.
struct RunTokens {
    std::uint64_t generation = 0;
    std::map<std::string, std::string, std::less<>> values;  // "" for removed
};

std::map<std::string, std::string, std::less<>>& Tokens() {
    static RunTokens tokens;
    const std::uint64_t generation = engine::Settings::Generation();
    if (tokens.generation != generation) {
        tokens.values.clear();
        tokens.generation = generation;
    }
    return tokens.values;
}

// Values that an older installation left in the plain settings are moved into the secret
// store by its first read.
std::string Read(std::string_view key) {
    auto& tokens = Tokens();
    if (auto it = tokens.find(key); it != tokens.end()) return it->second;
    return engine::SecretStore::Get(key);
}

void Write(std::string_view key, std::string_view value) {
    Tokens()[std::string(key)] = std::string(value);
    if (!engine::SecretStore::Set(key, value))
        engine::Log::Error(std::string("Could not store the wallet value ") + std::string(key) +
                           "; it is kept for this run only");
}

void Remove(std::string_view key) {
    Tokens()[std::string(key)].clear();
    if (!engine::SecretStore::Delete(key))
        engine::Log::Error(std::string("Could not delete the wallet value ") + std::string(key));
}

}  // namespace

std::string ZindlesSession::RefreshToken() const {
    return Read(Constants::REFRESH_TOKEN_KEY);
}
void ZindlesSession::SetRefreshToken(std::string_view value) {
    Write(Constants::REFRESH_TOKEN_KEY, value);
}
std::string ZindlesSession::GuestToken() const {
    return Read(Constants::GUEST_TOKEN_KEY);
}
void ZindlesSession::SetGuestToken(std::string_view value) {
    Write(Constants::GUEST_TOKEN_KEY, value);
}
std::string ZindlesSession::GuestFirebaseToken() const {
    return Read(Constants::GUEST_FIREBASE_TOKEN);
}
void ZindlesSession::SetGuestFirebaseToken(std::string_view value) {
    Write(Constants::GUEST_FIREBASE_TOKEN, value);
}

bool ZindlesSession::IsGuestSession() const {
    return !GuestToken().empty();
}

std::string ZindlesSession::AccessToken() const {
    std::string guest = GuestToken();
    return guest.empty() ? accessToken : guest;
}

void ZindlesSession::SetAccessToken(std::string value) {
    accessToken = std::move(value);
}
bool ZindlesSession::DoesHaveRefreshToken() const {
    return !RefreshToken().empty();
}
bool ZindlesSession::DoesHaveAccessToken() const {
    return !accessToken.empty();
}
bool ZindlesSession::IsAuthorized() const {
    return IsGuestSession() || DoesHaveRefreshToken();
}

void ZindlesSession::InvalidateGuestSession() {
    Remove(Constants::GUEST_TOKEN_KEY);
    Remove(Constants::GUEST_FIREBASE_TOKEN);
}

void ZindlesSession::Invalidate() {
    Remove(Constants::REFRESH_TOKEN_KEY);
    Remove(Constants::GUEST_TOKEN_KEY);
    Remove(Constants::GUEST_FIREBASE_TOKEN);
}

}  // namespace ZindlesSDK
