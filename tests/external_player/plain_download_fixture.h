// A plain-download controller over a temporary folder, with every part a test may swap.
#pragma once

#include "core/device/device_identity.h"
#include "core/external_player/plain_download.h"
#include "core/external_player/plain_downloader.h"
#include "core/external_player/plain_sink.h"
#include "core/offline/offline_download_client.h"
#include "platform/http/http_client.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace kxtest {

// Assembles a PlainDownloadController from replaceable parts and records what it publishes for one
// episode. SetUp fills `parts` with a downloader, a file-writing sink and a few defaults; a test
// then swaps entries, for example through linkTo, and calls makeController last, because the
// controller is constructed from `parts` as they are at that point. From then on each
// statesChanged signal appends the state of `watched` to `history`, so `watched` must be set
// before the download starts.
class PlainDownloadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.filePath(QStringLiteral("KORVANTA"));
        const kx::DeviceIdentity device(QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("macOS"),
                                        QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
        client = kx::makeOfflineDownloadClient(device);
        parts.downloader = std::make_shared<kx::PlainDownloader>(client);
        const QString target = folder;
        parts.directory = [target] { return target; };
        parts.sinks = std::make_shared<kx::FilePlainSinkFactory>(parts.directory);
        parts.pollInterval = std::chrono::milliseconds(1);
        // No ffmpeg by default, so a local remux fails unless a test puts in a real search.
        parts.findFfmpeg = [] { return std::optional<QString>(); };
    }

    // The controller over `parts`; every state it publishes for `watched` is kept in `history`.
    std::shared_ptr<kx::PlainDownloadController> makeController() {
        auto made = std::make_shared<kx::PlainDownloadController>(parts);
        // The lambda holds a raw pointer: a shared_ptr kept inside the controller's own connection
        // would keep the controller alive for good.
        QObject::connect(made.get(), &kx::PlainDownloadController::statesChanged, made.get(), [this, raw = made.get()] {
            if (const std::optional<kx::PlainDownloadState> state = raw->stateOf(watched))
                history.append(*state);
        });
        return made;
    }

    // Starts a download without waiting for it; `ended` turns true when the start completes.
    static QCoro::Task<> startDetached(std::shared_ptr<kx::PlainDownloadController> controller, QString name,
                                       QString episodeId, bool& ended) {
        // The controller and the strings live in the coroutine's frame across the wait, but
        // `ended` is a reference, so the caller's flag must outlive the task.
        co_await controller->start(std::move(name), std::move(episodeId));
        ended = true;
    }

    // A link of `kind` to `url`.
    void linkTo(const QString& url, const QString& kind = QStringLiteral("mkv"),
                std::optional<QString> remuxUrl = std::nullopt, std::optional<qint64> size = std::nullopt) {
        kx::ExternalLink link;
        link.url = url;
        link.kind = kind;
        link.remuxUrl = std::move(remuxUrl);
        link.sizeBytes = size;
        parts.fetchLink = [link](QString) -> QCoro::Task<kx::ExternalLink> { co_return link; };
    }

    QString partPath(const QString& name) const { return folder + QLatin1Char('/') + name + QStringLiteral(".part"); }

    // The parent folder is made first because SetUp only names it.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Byte i is (7i + seed) mod 256, so seed 3 gives 3, 10, 17 and seed 9 gives 9, 16, 23: bytes
    // left over from another file show up in a comparison.
    static QByteArray pattern(qint64 size, char seed = 0) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + seed) & 0xff);
        return bytes;
    }

    QTemporaryDir dir;
    QString folder;
    std::shared_ptr<kx::http::HttpClient> client;
    kx::PlainDownloadController::Parts parts;
    QList<kx::PlainDownloadState> history;
    QString watched = QStringLiteral("e1");
};

}  // namespace kxtest
