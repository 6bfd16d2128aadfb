#include "net/CaStore.h"

#include <curl/curl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace net {

CaStore::CaStore() {
    loading_ = std::async(std::launch::async, &CaStore::Load, file_);
}

CaStore::~CaStore() {
    Discard();
}

void CaStore::SetFile(std::string path) {
    Discard();
    file_ = std::move(path);
    loading_ = std::async(std::launch::async, &CaStore::Load, file_);
}

X509_STORE* CaStore::Get() {
    if (!store_ && loading_.valid()) store_ = loading_.get();
    // A failed load is tried again (the file may appear), on this thread.
    if (!store_) store_ = Load(file_);
    return store_;
}

void CaStore::Settle() {
    if (!loading_.valid()) return;
    X509_STORE* loaded = loading_.get();
    if (store_) {
        X509_STORE_free(loaded);
    } else {
        store_ = loaded;
    }
}

void CaStore::Discard() {
    if (loading_.valid()) X509_STORE_free(loading_.get());
    X509_STORE_free(store_);
    store_ = nullptr;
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
