#pragma once
// A small HTTP server on 127.0.0.1 that serves bundles for the loader's tests.
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace bundletest {

class BundleServer {
public:
    BundleServer();
    ~BundleServer();
    BundleServer(const BundleServer&) = delete;
    BundleServer& operator=(const BundleServer&) = delete;

    // GET path answers status with body (a 404 needs no entry).
    void Serve(const std::string& path, std::string body, int status = 200);
    // GET path sends the first half of body with the full length announced, then waits for
    // Release() before sending the rest.
    void ServeInTwoHalves(const std::string& path, std::string body);
    void Release();

    std::string Url(const std::string& path) const;
    int Requests(const std::string& path) const;

private:
    struct Reply {
        int status = 200;
        std::string body;
        bool inHalves = false;
    };
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> requests_;
};

}  // namespace bundletest
