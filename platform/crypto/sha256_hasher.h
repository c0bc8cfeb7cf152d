// SHA-256 over data given piece by piece. Uses the system's libcrypto where the build
// found it: its SHA-256 runs on the processor's hash instructions and keeps up with a fast
// download, where QCryptographicHash's portable code would be the slowest step of one.
// Elsewhere it is QCryptographicHash.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace kx {

class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void addData(QByteArrayView data);
    // The digest of everything added (32 bytes); the hasher is spent afterwards.
    QByteArray result();

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace kx
