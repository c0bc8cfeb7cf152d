// The libmpv engine with the real library (no video, no audio device) against the
// stand-in service's signed media over TLS. Needs the media of scripts/make-media in
// KORVANTA_TEST_MEDIA_DIR (CTest's fixture makes it); tests skip without it.
#pragma once

#include "core/player/mpv_player_engine.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "platform/media/mpv_player.h"
#include "qt_printers.h"
#include "test_support.h"
#include "test_tls.h"
#include "test_media.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

using namespace kx;
using devservice::DevReply;

namespace {

inline QStringList g_mpvTestMessages;
QtMessageHandler g_mpvTestPreviousHandler = nullptr;

void captureMpvTestMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    g_mpvTestMessages.append(message);
    if (g_mpvTestPreviousHandler)
        g_mpvTestPreviousHandler(type, context, message);
}

class MpvEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        mediaDir = kxtest::testMediaDir();
        if (mediaDir.isEmpty())
            GTEST_SKIP() << kxtest::noTestMedia;
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        media = std::make_unique<devservice::DevMedia>(*service, mediaDir);
        g_mpvTestMessages.clear();
        g_mpvTestPreviousHandler = qInstallMessageHandler(captureMpvTestMessage);
    }

    void TearDown() override {
        if (engine)
            kxtest::await(engine->dispose());
        engine.reset();
        if (service) {
            qInstallMessageHandler(g_mpvTestPreviousHandler);
            for (const QString& line : g_mpvTestMessages)
                EXPECT_FALSE(line.contains(QStringLiteral("sig="))) << line.toStdString();
        }
    }

    MpvPlayerEngine& makeEngine(std::optional<QString> caFile = std::nullopt) {
        MpvPlayerEngineOptions options;
        options.tlsCaFile = caFile.value_or(kxtest::testTls().caPath);
        options.nullAudio = true;
        engine = std::make_unique<MpvPlayerEngine>(std::move(options));
        QObject::connect(engine.get(), &PlayerEngine::events, [this](const PlayerEvent& e) { events.append(e); });
        return *engine;
    }

    PlaybackRequest request(const QString& url, SourceKind kind = SourceKind::hls) const {
        PlaybackRequest r;
        r.movieId = QStringLiteral("m1");
        r.episodeId = QStringLiteral("e1");
        r.sourceId = QStringLiteral("s1");
        r.kind = kind;
        r.url = url;
        r.title = QStringLiteral("Phim thử");
        return r;
    }

    int errorsWithCode(const QString& code) const {
        int n = 0;
        for (const PlayerEvent& e : events)
            if (const auto* error = std::get_if<PlayerError>(&e); error && error->code == code)
                ++n;
        return n;
    }
    int statsEvents() const {
        int n = 0;
        for (const PlayerEvent& e : events)
            n += std::holds_alternative<PlayerStats>(e) ? 1 : 0;
        return n;
    }
    QList<devservice::DevRequest> requestsUnder(const QString& prefix) const {
        QList<devservice::DevRequest> out;
        for (const devservice::DevRequest& r : service->requestLog())
            if (r.path.startsWith(prefix))
                out.append(r);
        return out;
    }
    // What a wait that timed out saw: the status, libmpv's view and the media requests.
    std::string playerReport() const {
        QString out = QStringLiteral("state %1 at %2 s;").arg(toString(engine->status().state)).arg(engine->status().positionSec);
        for (const char* name : {"pause", "core-idle", "paused-for-cache", "idle-active", "eof-reached", "time-pos",
                                 "duration", "demuxer-cache-time", "cache-buffering-state", "file-format"}) {
            const std::optional<QString> value = kxtest::await(engine->getMpvText(QString::fromLatin1(name)));
            out += QStringLiteral(" %1=%2").arg(QString::fromLatin1(name), value.value_or(QStringLiteral("-")));
        }
        const QList<devservice::DevRequest> served = requestsUnder(QStringLiteral("/media"));
        out += QStringLiteral("; %1 media requests").arg(served.size());
        if (!served.isEmpty())
            out += QStringLiteral(", last ") + served.last().path;
        out += QStringLiteral("; messages: ") + g_mpvTestMessages.mid(std::max<qsizetype>(0, g_mpvTestMessages.size() - 8)).join(QStringLiteral(" | "));
        return out.toStdString();
    }

    bool playingFrom(double seconds) const {
        return engine->status().state == PlayerState::playing && engine->status().positionSec >= seconds;
    }

    QString mediaDir;
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevMedia> media;
    std::unique_ptr<MpvPlayerEngine> engine;
    QList<PlayerEvent> events;
};

}  // namespace
