#pragma once

#include "net/CaStore.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace net {

class HttpRequest;

// The state behind HttpClient: the one curl multi handle, the shared settings, the
// trusted certificates and a few idle easy handles kept for reuse.
class CurlMulti {
    // Declared first: libcurl is set up before any other member (the certificate
    // store asks libcurl where the system bundle lives).
    struct GlobalInit {
        GlobalInit();
    } globalInit_;

public:
    static CurlMulti& Instance();

    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    // Hands an easy handle configured by the request to the multi handle (an HTTPS one
    // once the certificates are loaded: until then it waits, counted as in flight).
    bool Add(void* easy);
    // Takes an easy handle back out (finished or aborted).
    void Remove(void* easy);

    // An easy handle for a new transfer, with the shared settings applied.
    void* AcquireEasy();
    // Returns an easy handle that is no longer attached to the multi handle.
    void ReleaseEasy(void* easy);

    void Pump();
    void Wait(std::chrono::milliseconds maxWait);
    std::size_t InFlight() const { return inFlight_; }

    std::chrono::milliseconds defaultTimeout{std::chrono::seconds(60)};
    bool noProxy = false;
    CaStore caStore;

private:
    CurlMulti();
    ~CurlMulti() = default;  // lives for the whole process; see Instance()

    void* multi_ = nullptr;
    std::vector<void*> idle_;
    std::vector<void*> waiting_;  // TLS transfers held back until the certificates are loaded
    std::size_t inFlight_ = 0;
};

}  // namespace net
