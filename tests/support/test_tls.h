// A CA and a server certificate for 127.0.0.1 (and the embed test hosts) made for this
// test run with the openssl program (argument lists, no shell), once per test process, in
// a temporary folder laid out as the stand-in service reads it (server.pem, server.key;
// the CA in ca.pem); and a second such pair that nothing trusts.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace kxtest {

struct TestTls {
    QString keysDir;
    QString caPath;
    QList<QSslCertificate> ca;
};

namespace detail {
inline void runOpenssl(const QString& dir, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + process.readAllStandardError().toStdString());
}
}  // namespace detail

namespace detail {
// A CA named `caName` and a certificate it signed for 127.0.0.1, in `dir`.
inline TestTls makeTestTls(const QString& dir, const QString& caName) {
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};
    runOpenssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                        QStringList{QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                    QStringLiteral("/CN=") + caName, QStringLiteral("-keyout"),
                                    QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                    QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                    QStringLiteral("-addext"),
                                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    runOpenssl(dir, QStringList{QStringLiteral("req")} + ec +
                        QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                    QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                    QStringLiteral("-out"), QStringLiteral("server.csr")});
    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write server.ext");
    // The embed hosts, a sub-domain of one and a third host, which the web view test maps
    // onto this machine.
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:embed.test,DNS:nguon.test,DNS:www.nguon.test,"
                     "DNS:ben-thu-ba.test\nbasicConstraints=CA:FALSE\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();
    runOpenssl(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                     QStringLiteral("server.ext"), QStringLiteral("-out"), QStringLiteral("server.pem")});
    TestTls tls;
    tls.keysDir = dir;
    tls.caPath = dir + QStringLiteral("/ca.pem");
    tls.ca = QSslCertificate::fromPath(tls.caPath);
    if (tls.ca.isEmpty())
        throw std::runtime_error("the test CA cannot be read");
    return tls;
}
}  // namespace detail

inline const TestTls& testTls() {
    static std::unique_ptr<QTemporaryDir> folder;
    static TestTls tls;
    if (folder)
        return tls;
    folder = std::make_unique<QTemporaryDir>();
    tls = detail::makeTestTls(folder->path(), QStringLiteral("KORVANTA test CA"));
    return tls;
}

// Another CA of this run, laid out the same way, that no test transport trusts: a server
// with its certificate stands for one outside the trust.
inline const TestTls& strangerTls() {
    static std::unique_ptr<QTemporaryDir> folder;
    static TestTls tls;
    if (folder)
        return tls;
    folder = std::make_unique<QTemporaryDir>();
    tls = detail::makeTestTls(folder->path(), QStringLiteral("KORVANTA stranger CA"));
    return tls;
}

}  // namespace kxtest
