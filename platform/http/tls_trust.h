// Which roots a transport trusts: the platform's own roots, given roots in addition, or
// given roots alone (the platform's roots left out).
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

namespace kx::http {

class TlsTrust {
public:
    // The platform's roots.
    static TlsTrust platform();
    // The given roots and nothing else.
    static TlsTrust only(QList<QSslCertificate> roots);

    // The same trust with `roots` trusted as well.
    TlsTrust withExtraRoots(const QList<QSslCertificate>& roots) const;

    bool usesPlatformRoots() const { return m_platformRoots; }
    const QList<QSslCertificate>& extraRoots() const { return m_extraRoots; }

    // A TLS configuration for requests under this trust.
    QSslConfiguration configuration() const;

    // Whether configuration() lists the platform's roots itself, which means reading and
    // parsing some hundred files once a process.
    bool listsPlatformRoots() const { return m_platformRoots && !m_extraRoots.isEmpty(); }
    // Ends once configuration() reads no files on the calling thread: at once unless this
    // trust lists the platform's roots, else when a worker has read them (once a process,
    // started by the first connection that asks). A caller on the UI thread awaits it
    // before its first configuration().
    QFuture<void> rootsRead() const;

    // The certificates of a PEM text (several may follow each other); none when unreadable.
    static QList<QSslCertificate> certificatesFromPem(const QByteArray& pem);

private:
    bool m_platformRoots = true;
    QList<QSslCertificate> m_extraRoots;
};

}  // namespace kx::http
