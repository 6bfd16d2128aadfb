#include "net/CaStore.h"

#include <curl/curl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <chrono>

namespace net {

CaStore::~CaStore() {
    // Only in tests: the client's own store lives as long as the process. A load under way
    // is waited for here (a std::async future's destructor would anyway).
    if (loading_.valid()) X509_STORE_free(loading_.get());
    for (auto& f : abandoned_) X509_STORE_free(f.get());
    X509_STORE_free(store_);
}

void CaStore::SetFile(std::string path) {
    // A load of the old file is let run out in the background rather than waited for.
    if (loading_.valid()) abandoned_.push_back(std::move(loading_));
    X509_STORE_free(store_);
    store_ = nullptr;
    loaded_ = false;
    file_ = std::move(path);
    Sweep();
}

void CaStore::Start() {
    if (loaded_ || loading_.valid()) return;
    loading_ = std::async(std::launch::async, &CaStore::Load, file_);
}

bool CaStore::Ready() {
    Sweep();
    if (loaded_) return true;
    if (!loading_.valid() || loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    store_ = loading_.get();
    loaded_ = true;
    return true;
}

X509_STORE* CaStore::Get() {
    if (!loaded_ && loading_.valid()) {
        store_ = loading_.get();
        loaded_ = true;
    }
    // Not started, or a failed load tried again (the file may appear): on this thread.
    if (!store_) {
        store_ = Load(file_);
        loaded_ = true;
    }
    return store_;
}

void CaStore::Sweep() {
    for (auto it = abandoned_.begin(); it != abandoned_.end();) {
        if (it->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            X509_STORE_free(it->get());
            it = abandoned_.erase(it);
        } else {
            ++it;
        }
    }
}

X509_STORE* CaStore::Load(const std::string& file) {
    X509_STORE* store = X509_STORE_new();
    if (!store) return nullptr;
    bool loaded = false;
    if (!file.empty()) {
        loaded = X509_STORE_load_file(store, file.c_str()) == 1;
    } else {
        // The bundle libcurl was built to use, else OpenSSL's own default locations.
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        if (info && info->cainfo) loaded = X509_STORE_load_file(store, info->cainfo) == 1;
        if (!loaded && info && info->capath) loaded = X509_STORE_load_path(store, info->capath) == 1;
        if (!loaded) loaded = X509_STORE_set_default_paths(store) == 1;
    }
    if (!loaded) {
        X509_STORE_free(store);
        return nullptr;
    }
    // The flags libcurl sets on the stores it builds itself.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
    return store;
}

}  // namespace net
