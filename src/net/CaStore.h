#pragma once

#include <openssl/types.h>

#include <future>
#include <string>

namespace net {

// The trusted certificates, loaded once and handed to every new TLS connection.
// Without it libcurl would read the whole system bundle again for each connection,
// tens of milliseconds inside one frame. The load itself runs on a worker thread,
// started as soon as the store is made, so the first connection rarely waits.
class CaStore {
public:
    CaStore();  // starts loading the system bundle
    ~CaStore();
    CaStore(const CaStore&) = delete;
    CaStore& operator=(const CaStore&) = delete;

    // A PEM file to trust instead of the system bundle; "" for the system bundle.
    // Starts loading it; connections opened from now on use it.
    void SetFile(std::string path);

    // The loaded store (waiting for a load under way), or nullptr when it cannot be
    // loaded. The store stays owned here; take a reference (X509_STORE_up_ref) to keep it.
    X509_STORE* Get();

    // Waits for a load under way. Called at process exit, before OpenSSL tears
    // itself down under a still-running load.
    void Settle();

private:
    static X509_STORE* Load(const std::string& file);
    void Discard();

    std::string file_;
    std::future<X509_STORE*> loading_;
    X509_STORE* store_ = nullptr;
};

}  // namespace net
