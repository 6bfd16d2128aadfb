#pragma once

#include <openssl/types.h>

#include <future>
#include <string>
#include <vector>

namespace net {

// The trusted certificates, loaded once and handed to every new TLS connection.
// Without it libcurl would read the whole system bundle again for each connection,
// tens of milliseconds inside one frame. Nothing is read until the first TLS transfer
// asks for it (Start); the load runs on a worker thread, and the transfer waits for it
// off the frame (CurlMulti holds it back until Ready). Nobody waits for a load at exit.
class CaStore {
public:
    CaStore() = default;
    ~CaStore();
    CaStore(const CaStore&) = delete;
    CaStore& operator=(const CaStore&) = delete;

    // A PEM file to trust instead of the system bundle; "" for the system bundle.
    // Connections opened from now on use it; it is loaded on the next Start or Get.
    void SetFile(std::string path);

    // Starts loading on a worker thread, unless loaded or loading already.
    void Start();
    // Whether Get would answer at once (loaded, or failed to load).
    bool Ready();

    // The loaded store (waiting for a load under way, or loading now when none was
    // started), or nullptr when it cannot be loaded. The store stays owned here; take
    // a reference (X509_STORE_up_ref) to keep it.
    X509_STORE* Get();

private:
    static X509_STORE* Load(const std::string& file);
    void Sweep();

    std::string file_;
    std::future<X509_STORE*> loading_;
    X509_STORE* store_ = nullptr;
    bool loaded_ = false;  // store_ holds the outcome of a load of file_
    // Loads of a file no longer wanted, freed once they are done; never waited for.
    std::vector<std::future<X509_STORE*>> abandoned_;
};

}  // namespace net
