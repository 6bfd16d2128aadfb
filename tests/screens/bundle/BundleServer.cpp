/*
 * Answers GET requests on the local machine from a table of replies that the test fills, and
 * counts the requests for each path. The handler runs on the HTTP library's threads while the test
 * calls in from its own, so mutex_ guards the replies, the counts and the release flag. A reply
 * must be in the table before its request arrives, or the answer is 404. Release() works once for
 * the whole server: after it, replies in two halves no longer pause.
 */
#include "BundleServer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace bundletest {

BundleServer::BundleServer() {
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        // Counting comes before the lookup, so requests answered with 404 are counted as well.
        ++requests_[req.path];
        auto it = replies_.find(req.path);
        if (it == replies_.end()) {
            res.status = 404;
            res.set_content("no such bundle", "text/plain");
            return;
        }
        res.status = it->second.status;
        if (!it->second.inHalves) {
            res.set_content(it->second.body, "application/gzip");
            return;
        }
        // The provider runs after this handler has returned and given up the lock. It therefore
        // keeps its own copy, which a later Serve() for the same path cannot change.
        auto body = std::make_shared<std::string>(it->second.body);
        res.set_content_provider(body->size(), "application/gzip",
                                 [this, body](size_t offset, size_t length, httplib::DataSink& sink) {
                                     const size_t half = body->size() / 2;
                                     // With a body of 10 bytes, half is 5: the call at offset 0
                                     // sends at most 5 bytes, and a call at offset 5 waits first.
                                     // The flag is tested as well as the signal, so a Release()
                                     // that came earlier is not missed.
                                     if (offset >= half) {
                                         std::unique_lock wait(mutex_);
                                         released_.wait(wait, [this] { return release_; });
                                     }
                                     const size_t end = offset < half ? half : body->size();
                                     sink.write(body->data() + offset, std::min(length, end - offset));
                                     return true;
                                 });
    });
    // One request per connection, so that stopping never waits out a kept-alive one.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the bundle server cannot listen");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The constructor returns only once the server runs, so a test can send its first request at
    // once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (!server_.is_running()) throw std::runtime_error("the bundle server did not start");
}

BundleServer::~BundleServer() {
    // A provider may still be waiting for its second half. Without this call it would never
    // finish, and the join below would hang.
    Release();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void BundleServer::Serve(const std::string& path, std::string body, int status) {
    std::lock_guard lock(mutex_);
    replies_[path] = {status, std::move(body), false};
}

void BundleServer::ServeInTwoHalves(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    replies_[path] = {200, std::move(body), true};
}

void BundleServer::Release() {
    {
        std::lock_guard lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
}

std::string BundleServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int BundleServer::Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Using find keeps a question about an unknown path from adding an entry for it.
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

}  // namespace bundletest
