#include "net/CurlMulti.h"

#include "net/HttpRequest.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace net {

namespace {

constexpr std::size_t kMaxIdleHandles = 8;

bool IsHttps(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    return true;
}

// Gives each new TLS context the one shared certificate store.
CURLcode UseSharedStore(CURL*, void* sslCtx, void* parm) {
    auto* store = static_cast<CaStore*>(parm)->Get();
    if (!store) return CURLE_SSL_CACERT_BADFILE;
    X509_STORE_up_ref(store);
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslCtx), store);
    return CURLE_OK;
}

}  // namespace

CurlMulti& CurlMulti::Instance() {
    // Never destroyed: requests held in static storage may outlive any destructor
    // order we could pick, and the process's end closes the sockets anyway.
    static CurlMulti* instance = new CurlMulti();
    return *instance;
}

CurlMulti::GlobalInit::GlobalInit() {
    // OpenSSL is left standing at exit (the process's end frees it), so a certificate load
    // still running on its worker thread then never meets a torn-down library, and the
    // exit never waits for it.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlMulti::CurlMulti() {
    multi_ = curl_multi_init();
}

bool CurlMulti::Add(void* easy) {
    if (!multi_) return false;
    char* priv = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_PRIVATE, &priv);
    const auto* request = reinterpret_cast<const HttpRequest*>(priv);
    if (request && IsHttps(request->Url()) && !caStore.Ready()) {
        // Its connection would wait for the certificates inside a frame's pump; it waits for
        // them here instead, and goes out on the first pump after they are loaded.
        caStore.Start();
        waiting_.push_back(easy);
        ++inFlight_;
        return true;
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy)) != CURLM_OK)
        return false;
    ++inFlight_;
    return true;
}

void CurlMulti::Remove(void* easy) {
    if (auto it = std::find(waiting_.begin(), waiting_.end(), easy); it != waiting_.end()) {
        waiting_.erase(it);
        --inFlight_;
        return;
    }
    if (curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy)) == CURLM_OK &&
        inFlight_ > 0)
        --inFlight_;
}

void* CurlMulti::AcquireEasy() {
    CURL* easy = nullptr;
    if (!idle_.empty()) {
        easy = static_cast<CURL*>(idle_.back());
        idle_.pop_back();
    } else {
        easy = curl_easy_init();
        if (!easy) return nullptr;
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    // Peer verification is never turned off.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl reads no certificate files itself; the shared store comes in through
    // the context callback.
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &UseSharedStore);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &caStore);
    // libcurl's own store cache would otherwise pin the first store it saw and hand
    // it to later connections in place of ours, even after SetCaFile.
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    if (noProxy) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    return easy;
}

void CurlMulti::ReleaseEasy(void* easy) {
    auto* handle = static_cast<CURL*>(easy);
    if (!handle) return;
    if (idle_.size() < kMaxIdleHandles) {
        curl_easy_reset(handle);
        idle_.push_back(handle);
    } else {
        curl_easy_cleanup(handle);
    }
}

void CurlMulti::Pump() {
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi || inFlight_ == 0) return;
    if (!waiting_.empty() && caStore.Ready()) {
        std::vector<void*> ready;
        ready.swap(waiting_);
        for (void* easy : ready) {
            if (curl_multi_add_handle(multi, static_cast<CURL*>(easy)) == CURLM_OK) continue;
            --inFlight_;
            char* priv = nullptr;
            curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_PRIVATE, &priv);
            if (auto* request = reinterpret_cast<HttpRequest*>(priv)) request->Finish(CURLE_FAILED_INIT);
        }
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        char* priv = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
        // Finish() detaches the handle, which invalidates msg.
        if (auto* request = reinterpret_cast<HttpRequest*>(priv)) request->Finish(result);
    }
}

void CurlMulti::Wait(std::chrono::milliseconds maxWait) {
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi || inFlight_ == 0) return;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(maxWait.count()), nullptr);
}

}  // namespace net
