// A file of seeded random bytes served by the stand-in service over loopback TLS from a
// thread of its own (so a stall measured on the main loop is the client's), curl's time
// to fetch it with the same CA, and the time of Qt's network stack alone (the ceiling of
// any client built on it).
#pragma once

#include "devservice/dev_service.h"
#include "devservice/offline_routes.h"

#include "../tests/support/test_tls.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QRandomGenerator>
#include <QThread>

#include <memory>

class BenchServedFile {
public:
    // Writes `size` bytes at `path` and starts serving them; ok() tells whether it could.
    BenchServedFile(const QString& path, qint64 size, quint32 seed) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator seeded(seed);
        for (qint64 at = 0; at < size; at += block.size()) {
            seeded.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
        file.close();
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this, path] {
                m_service = std::make_unique<devservice::DevService>(
                    devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
                m_service->listen(0);
                m_downloads = std::make_unique<devservice::DevOfflineDownloads>(*m_service, nullptr);
                m_downloads->setFile(path);
                m_url = m_downloads->fileUrl(QStringLiteral("s1"), 3600);
            },
            Qt::BlockingQueuedConnection);
        m_ok = true;
    }

    ~BenchServedFile() {
        if (!m_thread.isRunning())
            return;
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_downloads.reset();
                m_service.reset();
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool ok() const { return m_ok; }
    const QString& url() const { return m_url; }
    devservice::DevOfflineDownloads& downloads() const { return *m_downloads; }

    // Seconds curl takes to save the file at `output` (removed afterwards unless `keep`).
    double curlSeconds(const QString& output, bool keep = false) const {
        QElapsedTimer clock;
        clock.start();
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--cacert"), kxtest::testTls().caPath,
                                            QStringLiteral("-o"), output, m_url});
        curl.waitForFinished(-1);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!keep)
            QFile::remove(output);
        return seconds;
    }

    // Seconds a bare QNetworkReply takes to read the body on a thread of its own with
    // `readBufferBytes` as its read buffer, dropping the bytes: no file, no hash, no
    // hand-over. 0 when it failed.
    double qtStackSeconds(qint64 readBufferBytes) const {
        double seconds = 0;
        QThread* reading = QThread::create([this, readBufferBytes, &seconds] {
            QNetworkAccessManager manager;
            QNetworkRequest request{QUrl(m_url)};
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(kxtest::testTls().ca);
            request.setSslConfiguration(tls);
            QElapsedTimer clock;
            clock.start();
            QNetworkReply* reply = manager.get(request);
            reply->setReadBufferSize(readBufferBytes);
            QByteArray sink(1024 * 1024, Qt::Uninitialized);
            qint64 received = 0;
            QEventLoop loop;
            const auto drain = [&] {
                while (reply->bytesAvailable() > 0)
                    received += reply->read(sink.data(), sink.size());
            };
            QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
                drain();
                loop.quit();
            });
            loop.exec();
            if (reply->error() == QNetworkReply::NoError && received > 0)
                seconds = clock.nsecsElapsed() / 1e9;
            delete reply;
        });
        reading->start();
        reading->wait();
        delete reading;
        return seconds;
    }

private:
    bool m_ok = false;
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<devservice::DevService> m_service;
    std::unique_ptr<devservice::DevOfflineDownloads> m_downloads;
    QString m_url;
};
