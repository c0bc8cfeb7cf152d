/*
 * Hides one of two SHA-256 engines, picked when building, behind a pointer to a type that only
 * this file completes. Both engines offer the same add and result, so the public methods just
 * forward and users of the header need neither library's headers. Data is added in order, and the
 * result is taken once at the end.
 */
#include "platform/crypto/sha256_hasher.h"

#if KORVANTA_HAVE_LIBCRYPTO
#include <openssl/evp.h>
#else
#include <QCryptographicHash>
#endif

#include <stdexcept>

namespace kx {

#if KORVANTA_HAVE_LIBCRYPTO

struct Sha256Hasher::Engine {
    Engine() : context(EVP_MD_CTX_new()) {
        if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    ~Engine() { EVP_MD_CTX_free(context); }
    // The context is owned by a raw pointer; a copy would free it a second time.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void add(QByteArrayView data) {
        // An empty view may have a null data pointer, so it is not handed to the library. Adding
        // nothing leaves the digest as it was.
        if (!data.isEmpty() && EVP_DigestUpdate(context, data.data(), std::size_t(data.size())) != 1)
            throw std::runtime_error("SHA-256 update failed");
    }
    QByteArray result() {
        // The buffer has room for the library's largest digest and is then cut to the size
        // reported, 32 bytes for SHA-256.
        QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(context, reinterpret_cast<unsigned char*>(digest.data()), &size) != 1)
            throw std::runtime_error("SHA-256 final failed");
        digest.truncate(int(size));
        return digest;
    }

    EVP_MD_CTX* context;
};

#else

struct Sha256Hasher::Engine {
    void add(QByteArrayView data) { hash.addData(data); }
    QByteArray result() { return hash.result(); }

    QCryptographicHash hash{QCryptographicHash::Sha256};
};

#endif

Sha256Hasher::Sha256Hasher() : m_engine(std::make_unique<Engine>()) {}

// Defined here because the unique_ptr can destroy Engine only where the type is complete.
Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::addData(QByteArrayView data) { m_engine->add(data); }

QByteArray Sha256Hasher::result() { return m_engine->result(); }

}  // namespace kx
