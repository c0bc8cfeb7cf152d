// The external player sheet against the stand-in service: its link, its remux status
// and its Matroska files over TLS, a plain-download controller saving into a temporary
// folder, a fake clock, a 1 ms poll pause, and a search path that may hold a stub "vlc".
#pragma once

#include "features/movie/external_player_sheet.h"
#include "platform/provider/provider_container.h"

#include "../external_player/external_media_service.h"
#include "../external_player/plain_download_fixture.h"
#include "test_media.h"

#include <QFile>
#include <QTemporaryDir>

namespace kxtest {

class ExternalSheetFixture : public PlainDownloadFixture {
protected:
    void SetUp() override {
        const QString mediaDir = testMediaDir();
        if (mediaDir.isEmpty() || !QFile::exists(mediaDir + QStringLiteral("/two-audio.mkv")))
            GTEST_SKIP() << noTestMedia;
        PlainDownloadFixture::SetUp();
        ASSERT_TRUE(stand.start(mediaDir)) << stand.service->errorString().toStdString();
        std::shared_ptr<kx::ExternalLinkService> links = stand.links;
        parts.fetchLink = [links](QString episodeId) { return links->fetch(std::move(episodeId)); };
        const kx::DeviceIdentity device(QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("macOS"),
                                        QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("14.5"));
        client = kx::makeOfflineDownloadClient(device, testTransport());
        parts.downloader = std::make_shared<kx::PlainDownloader>(client);
        parts.remuxStatus = kx::makeRemuxStatusFetch(client);
        controller = makeController();
        launcher = std::make_shared<kx::ExternalPlayerLauncher>(kx::ExternalPlayerLauncher::Operations{
            .environment = [this] { return QMap<QString, QString>{{QStringLiteral("PATH"), binDir.path()}}; }});
    }

    // The app's providers, the service's parts in place of their defaults.
    std::unique_ptr<kx::ProviderContainer> makeContainer() {
        std::shared_ptr<kx::ExternalLinkService> links = stand.links;
        return std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::externalLinkServiceProvider.overrideWithValue(links),
            kx::remuxStatusProvider.overrideWithValue(parts.remuxStatus),
            kx::remuxPollIntervalProvider.overrideWithValue(std::chrono::milliseconds(1)),
            kx::externalSheetClockProvider.overrideWithValue(std::function<qint64()>([this] { return now += clockStep; })),
            kx::externalPlayerLauncherProvider.overrideWithValue(launcher),
            kx::plainDownloadProvider.overrideWithValue(controller)});
    }

    // A sheet for `episodeId` over the providers, loading.
    std::unique_ptr<kx::ExternalPlayerSheetState> openSheet(
        const QString& episodeId, kx::ExternalSheetPurpose purpose = kx::ExternalSheetPurpose::watch) {
        if (!container)
            container = makeContainer();
        auto sheet = std::make_unique<kx::ExternalPlayerSheetState>(
            kx::ExternalSheetRequest{episodeId, QStringLiteral("Phim - Tập 1"), QStringLiteral("Phim · Tập 1"), purpose},
            kx::externalSheetServices(*container));
        sheet->load();
        return sheet;
    }

    // A stub "vlc" on the search path that writes its argument count and arguments, one a line.
    QString installVlcStub() {
        const QString program = binDir.filePath(QStringLiteral("vlc"));
        const QString record = binDir.filePath(QStringLiteral("vlc-args"));
        QFile file(program);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.toUtf8() + "'\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return record;
    }

    // The path of the Matroska file behind a remux address.
    static QString pathOf(const QString& url) { return QUrl(url).path(); }

    // Status requests (checks and polls) the service has had.
    QList<devservice::DevRequest> statusRequests() const {
        QList<devservice::DevRequest> found;
        for (const devservice::DevRequest& request : stand.service->requestLog()) {
            if (request.path.contains(QStringLiteral("/media/mkv/")) &&
                (request.query.hasQueryItem(QStringLiteral("trangthai")) ||
                 request.query.hasQueryItem(QStringLiteral("kiemtra"))))
                found.append(request);
        }
        return found;
    }

    ExternalMediaService stand;
    std::shared_ptr<kx::PlainDownloadController> controller;
    std::shared_ptr<kx::ExternalPlayerLauncher> launcher;
    QTemporaryDir binDir;
    qint64 now = 1'000'000;
    qint64 clockStep = 0;
    std::unique_ptr<kx::ProviderContainer> container;
};

}  // namespace kxtest
