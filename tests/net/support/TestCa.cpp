/*
 * Builds a self-signed P-256 authority in a fresh temporary folder and issues server certificates
 * signed with its key, written as PEM files. The constructor has to finish the authority's key and
 * certificate first, since Issue takes its issuer name and key identifier from them. Both draw
 * serial numbers from one counter, so no two certificates of an authority share one.
 */
#include "net/support/TestCa.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace nettest {

struct TestCa::Keys {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Keys() {
        // OpenSSL's free functions accept null, so a half-filled Keys can be destroyed too.
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

namespace {

void Require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    // The context supplies the certificates from which values such as "hash" and "keyid" are
    // worked out.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Require(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

X509* NewCert(EVP_PKEY* key, const std::string& commonName, long serial) {
    X509* cert = X509_new();
    Require(cert != nullptr, "X509_new");
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Validity starts an hour in the past, which tolerates small clock differences, and ends in
    // seven days.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return cert;
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "w");
    Require(f != nullptr, "open output file");
    // Writes the certificate if there is one, otherwise the private key, unencrypted.
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    Require(ok, "write PEM");
}

}  // namespace

TestCa::TestCa() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bastrow-testca-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    Require(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    folder_ = pattern;
    caFile_ = folder_ + "/ca.pem";

    keys_ = new Keys();
    keys_->key = EVP_EC_gen("P-256");
    Require(keys_->key != nullptr, "CA key");
    keys_->cert = NewCert(keys_->key, "Bastrow Test CA", serial_++);
    // Issuer equal to subject makes this a root.
    X509_set_issuer_name(keys_->cert, X509_get_subject_name(keys_->cert));
    AddExtension(keys_->cert, keys_->cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(keys_->cert, keys_->cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Issue relies on this identifier: "keyid" copies it from the issuer.
    AddExtension(keys_->cert, keys_->cert, NID_subject_key_identifier, "hash");
    Require(X509_sign(keys_->cert, keys_->key, EVP_sha256()) > 0, "sign CA");
    WritePem(caFile_, keys_->cert, nullptr);
}

TestCa::~TestCa() {
    delete keys_;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

TestCa::ServerCert TestCa::Issue(const std::string& fileStem, const std::vector<std::string>& dnsNames,
                                 const std::vector<std::string>& ipAddresses) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Require(key != nullptr, "server key");
    // Without DNS names the first address is the common name; with both lists empty, at(0) throws.
    const std::string commonName = !dnsNames.empty() ? dnsNames.front() : ipAddresses.at(0);
    X509* cert = NewCert(key, commonName, serial_++);
    X509_set_issuer_name(cert, X509_get_subject_name(keys_->cert));

    std::string altNames;
    const auto addName = [&](const char* kind, const std::string& value) {
        if (!altNames.empty()) altNames.append(",");
        altNames.append(kind).append(value);
    };
    for (const auto& name : dnsNames) addName("DNS:", name);
    for (const auto& ip : ipAddresses) addName("IP:", ip);
    AddExtension(cert, keys_->cert, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert, keys_->cert, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert, keys_->cert, NID_ext_key_usage, "serverAuth");
    AddExtension(cert, keys_->cert, NID_subject_alt_name, altNames);
    AddExtension(cert, keys_->cert, NID_authority_key_identifier, "keyid");
    // Signing comes last because the signature covers the names and extensions set above.
    Require(X509_sign(cert, keys_->key, EVP_sha256()) > 0, "sign server certificate");

    ServerCert files;
    files.certFile = folder_;
    files.certFile.append("/").append(fileStem).append(".pem");
    files.keyFile = folder_;
    files.keyFile.append("/").append(fileStem).append(".key");
    WritePem(files.certFile, cert, nullptr);
    WritePem(files.keyFile, nullptr, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return files;
}

}  // namespace nettest
