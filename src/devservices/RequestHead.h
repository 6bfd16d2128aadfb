#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace devservices {

// The raw head of one request (request line and header lines, up to and including the empty line), checked
// before the HTTP library reads it: anything that leaves the body's length open to more than one reading is
// refused, so no proxy in front and this service can disagree about where a request ends.
class RequestHead {
public:
    static constexpr std::size_t kMaxSize = 16 * 1024;

    struct Verdict {
        int status = 0;  // 0: fine; otherwise the status to answer before closing the connection
        std::string message;
        std::string method;  // from the request line, for the request log; may be empty
        std::string path;    // the target without its query
    };

    // Where the head ends in `data` (one past its empty line); npos while it is incomplete.
    static std::size_t End(std::string_view data);
    static Verdict Check(std::string_view head, std::size_t maxBody);
};

}  // namespace devservices
