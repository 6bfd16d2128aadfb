#include "wallet/ZindlesSession.h"

#include "engine/Log.h"
#include "engine/SecretStore.h"
#include "wallet/Constants.h"

namespace ZindlesSDK {

namespace {

// Values that an older installation left in the plain settings are moved into the secret
// store by its first read.
std::string Read(std::string_view key) {
    return engine::SecretStore::Get(key);
}

void Write(std::string_view key, std::string_view value) {
    if (!engine::SecretStore::Set(key, value))
        engine::Log::Error(std::string("Could not store the wallet value ") + std::string(key));
}

void Remove(std::string_view key) {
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
