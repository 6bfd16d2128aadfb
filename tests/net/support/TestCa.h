#pragma once

#include <string>
#include <vector>

namespace nettest {

// A throw-away certificate authority in a temporary folder, made when a test runs:
// tests trust it with net::HttpClient::SetCaFile and serve certificates it issues.
class TestCa {
public:
    struct ServerCert {
        std::string certFile;
        std::string keyFile;
    };

    TestCa();   // makes the folder and the CA
    ~TestCa();  // removes the folder
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    const std::string& CaFile() const { return caFile_; }
    const std::string& Folder() const { return folder_; }

    // A server certificate signed by this CA for the given names (DNS names and IP
    // addresses, e.g. {"localhost"}, {"127.0.0.1"}).
    ServerCert Issue(const std::string& fileStem, const std::vector<std::string>& dnsNames,
                     const std::vector<std::string>& ipAddresses);

private:
    struct Keys;
    std::string folder_;
    std::string caFile_;
    Keys* keys_ = nullptr;
    long serial_ = 1;
};

}  // namespace nettest
