/*
 * Makes a new P-256 key, signs a certificate with that same key and writes both to a folder the
 * caller supplies. The paths come back through the struct, and the files stay until the caller
 * removes them.
 */
#pragma once
// A throw-away self-signed certificate for 127.0.0.1, written as PEM files, for tests
// that check that secure connections refuse a certificate nobody vouches for.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <string>

namespace rig::testing {

struct SelfSignedCert {
    std::string certPath;
    std::string keyPath;
};

inline bool MakeSelfSignedCert(const std::string& folder, SelfSignedCert& out) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) return false;
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago to an hour ahead: made at 12:00, it covers 11:00 to 13:00, so dates
    // are no reason for refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject is what makes it self-signed.
    X509_set_issuer_name(cert, name);
    bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
    // Paths are filled in even when signing failed, so rely on the return value.
    out.certPath = folder + "/cert.pem";
    out.keyPath = folder + "/key.pem";
    if (ok) {
        FILE* f = std::fopen(out.certPath.c_str(), "w");
        ok = f && PEM_write_X509(f, cert);
        if (f) std::fclose(f);
    }
    if (ok) {
        FILE* f = std::fopen(out.keyPath.c_str(), "w");
        // No cipher is given, so the key loads without a passphrase.
        ok = f && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (f) std::fclose(f);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace rig::testing
