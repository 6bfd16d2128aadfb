/*
 * Keeps a launch URL, whole and in parts, in the secret store until it is taken. Store splits the
 * text and writes five keys; Take reads the whole URL and deletes them, so it is handed out once.
 */
#include "wallet/LaunchUrl.h"

#include "engine/Log.h"
#include "engine/SecretStore.h"

namespace ZindlesSDK {

namespace {

struct Parts {
    // Views into the URL passed to Split, valid only while that text lives.
    std::string_view scheme, host, path, query;
};

// scheme "://" host path ["?" query] ["#" fragment]
Parts Split(std::string_view url) {
    Parts p;
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return p;
    p.scheme = url.substr(0, colon);
    std::string_view rest = url.substr(colon + 1);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    if (auto q = rest.find('?'); q != std::string_view::npos) {
        p.query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        // Without a slash the host takes the whole rest and the path stays empty.
        p.host = rest.substr(0, slash);
        if (slash != std::string_view::npos) p.path = rest.substr(slash);
    } else {
        p.path = rest;
    }
    return p;
}

void Put(std::string_view key, std::string_view value) {
    // A failed write is logged, and Store goes on with the remaining keys.
    if (!engine::SecretStore::Set(key, value))
        engine::Log::Error(std::string("Could not store the launch URL key ") + std::string(key));
}

}  // namespace

void LaunchUrl::Store(std::string_view url) {
    const Parts p = Split(url);
    Put(URL_SCHEME_KEY, p.scheme);
    Put(URL_HOST_KEY, p.host);
    Put(URL_PATH_KEY, p.path);
    Put(URL_QUERY_KEY, p.query);
    // Written last: a reader that finds it finds the parts too.
    Put(URL_STR_KEY, url);
}

std::string LaunchUrl::Stored() {
    return engine::SecretStore::Get(URL_STR_KEY);
}

std::string LaunchUrl::Take() {
    std::string url = Stored();
    Clear();
    return url;
}

void LaunchUrl::Clear() {
    for (auto key : {URL_STR_KEY, URL_SCHEME_KEY, URL_HOST_KEY, URL_PATH_KEY, URL_QUERY_KEY})
        engine::SecretStore::Delete(key);
}

}  // namespace ZindlesSDK
