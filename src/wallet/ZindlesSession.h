#pragma once
#include <string>
#include <string_view>

namespace ZindlesSDK {

// Who is signed in to the wallet. The refresh token, the guest token and the guest's Firebase
// token live in the protected secret store (under the keys of Constants) and are read and
// written through on every access, so any number of session objects agree on them; only the
// user's short-lived access token is kept in this object's memory.
//
// A guest token makes the session a guest session whatever else is stored; the guest token is
// then also the access token.
class ZindlesSession {
public:
    ZindlesSession() = default;

    std::string RefreshToken() const;
    void SetRefreshToken(std::string_view value);
    std::string GuestToken() const;
    void SetGuestToken(std::string_view value);
    std::string GuestFirebaseToken() const;
    void SetGuestFirebaseToken(std::string_view value);

    bool IsGuestSession() const;
    // The guest token in a guest session, otherwise the in-memory access token.
    std::string AccessToken() const;
    void SetAccessToken(std::string value);
    bool DoesHaveRefreshToken() const;
    // The in-memory token only: a guest token does not count.
    bool DoesHaveAccessToken() const;
    bool IsAuthorized() const;

    // Deletes the guest token and the guest's Firebase token.
    void InvalidateGuestSession();
    // Deletes all three stored tokens. In-memory access tokens of live objects stay.
    static void Invalidate();

private:
    std::string accessToken;
};

}  // namespace ZindlesSDK
