// A playback session against the stand-in service, whose answers each test scripts, with
// the hand-driven clock and the recording engine; the service's request log shows what
// the session sent.
#pragma once

#include "../network/network_fixture.h"
#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "core/player/playback_session.h"
#include "platform/async/spawn.h"
#include "session_fakes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace kxtest {

inline const QString sessionPlayPath = QStringLiteral("/api/v1/play");
inline const QString sessionBeatPath = QStringLiteral("/api/v1/play/heartbeat");
inline const QString sessionProgressPath = QStringLiteral("/api/v1/progress");
inline const QString sessionStatsPath = QStringLiteral("/api/v1/stats/playback");
inline const QString sessionTakeOverPath = QStringLiteral("/api/v1/play/take-over");

struct GrantShape {
    std::optional<qint64> heartbeatSec;
    double resumeSec = 0;
    bool isSigned = false;
    std::optional<qint64> expiresInSec;  // from the fake clock's now
    QStringList mirrorIds;               // mirrors "https://<id>.mirror.test"
    QString urlMirror;                   // the mirror the url is on; the first when empty
    QString sourceId = QStringLiteral("s1");
    double durationSec = 1200;
};

// The service client's transport, noting each request as it is sent (several requests in
// flight may reach the service in another order).
class SendOrderTransport : public kx::http::HttpTransport {
public:
    explicit SendOrderTransport(std::shared_ptr<kx::http::HttpTransport> inner) : m_inner(std::move(inner)) {}
    QCoro::Task<kx::http::HttpResponse> send(kx::http::RequestOptions request, QIODevice* sink) override {
        QString path = request.path;
        if (const qsizetype api = path.indexOf(QStringLiteral("/api/")); api >= 0)
            path = path.mid(api);
        sent.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + path.section(QLatin1Char('?'), 0, 0));
        return m_inner->send(std::move(request), sink);
    }
    void close(bool force) override { m_inner->close(force); }

    QStringList sent;

private:
    std::shared_ptr<kx::http::HttpTransport> m_inner;
};

class PlaybackSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = startService();
        tokens = memoryTokenStore();
        storeAccessToken(*tokens, QStringLiteral("access-1"));
        const QString origin = service->origin();
        transport = std::make_shared<SendOrderTransport>(testTransport());
        api = std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                              QStringLiteral("KORVANTA/test"), transport);
        clock = std::make_shared<FakeSessionClock>();
        engine = std::make_unique<RecordingEngine>();
        SetUpScripts();
        options.api = api;
        options.clock = clock;
        options.deviceKind = kx::DeviceKind::desktop;
        options.engine = engine.get();
        options.headers = {{QStringLiteral("User-Agent"), QStringLiteral("KORVANTA/test")}};
        options.target.movieId = QStringLiteral("m1");
        options.target.episodeId = QStringLiteral("e1");
        options.target.title = QStringLiteral("Phim");
        options.target.episodeTitle = QStringLiteral("Tập 1");
    }

    // The calls every session makes, answered alike by default.
    void SetUpScripts() {
        service->script("POST", sessionBeatPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("PUT", sessionProgressPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("POST", sessionStatsPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
    }

    void TearDown() override {
        if (session)
            await(session->dispose());
    }

    QJsonObject grantJson(const GrantShape& shape) const {
        QJsonArray mirrors;
        for (const QString& id : shape.mirrorIds)
            mirrors.append(QJsonObject{{"id", id}, {"base", mirrorBase(id)}});
        const QString base = shape.urlMirror.isEmpty()
                                 ? (shape.mirrorIds.isEmpty() ? mirrorBase("main") : mirrorBase(shape.mirrorIds.first()))
                                 : mirrorBase(shape.urlMirror);
        QJsonObject grant{{"source", QJsonObject{{"id", shape.sourceId},
                                                 {"kind", "hls"},
                                                 {"durationSec", shape.durationSec},
                                                 {"bitrateAvgKbps", 4000}}},
                          {"url", base + "/hls/" + shape.sourceId + "/master.m3u8?exp=1&sig=a"},
                          {"resumeSec", shape.resumeSec},
                          {"signed", shape.isSigned},
                          {"mirrors", mirrors}};
        if (shape.heartbeatSec)
            grant.insert("heartbeatSec", *shape.heartbeatSec);
        if (shape.expiresInSec)
            grant.insert("expiresAt", clock->now().addSecs(*shape.expiresInSec).toSecsSinceEpoch());
        return grant;
    }
    static QString mirrorBase(const QString& id) { return QStringLiteral("https://%1.mirror.test").arg(id); }

    void scriptGrant(const GrantShape& shape, int times = -1, int delayMs = 0) {
        devservice::DevReply reply = devservice::DevReply::json(grantJson(shape));
        reply.delayMs = delayMs;
        service->script("POST", sessionPlayPath, reply, times);
        if (times < 0)
            lastGrant = reply;
    }

    // An answer ahead of the default ones (the service takes the first script that fits).
    void scriptFirst(const QByteArray& method, const QString& path, devservice::DevReply reply, int times = 1) {
        service->clearScripts();
        service->script(method, path, std::move(reply), times);
        SetUpScripts();
        if (lastGrant)
            service->script("POST", sessionPlayPath, *lastGrant);
    }

    kx::PlaybackSession& make() {
        session = kx::PlaybackSession::create(options);
        return *session;
    }

    // Starts a session on the scripted grant and lets it open.
    kx::PlayStartResult startPlaying(const GrantShape& shape = {}) {
        scriptGrant(shape);
        make();
        return await(session->start());
    }

    QList<devservice::DevRequest> to(const QString& path) const { return service->requestsTo(path); }
    bool waitFor(const QString& path, int count, int timeoutMs = 5000) const {
        return runUntil([&] { return service->requestsTo(path).size() >= count; }, timeoutMs);
    }
    QList<qint64> playedSecs() const {
        QList<qint64> played;
        for (const devservice::DevRequest& request : to(sessionBeatPath)) {
            if (request.jsonBody().contains("playedSec"))
                played.append(request.jsonBody().value("playedSec").toInteger());
        }
        return played;
    }
    // Moves the clock on and gives the session's calls time to reach the service.
    void tick(qint64 ms) {
        clock->advance(ms);
        runFor(50);
    }
    void send(const kx::PlayerEvent& event) { engine->send(event); }

    std::unique_ptr<devservice::DevService> service;
    std::shared_ptr<kx::TokenStore> tokens;
    std::shared_ptr<SendOrderTransport> transport;
    std::shared_ptr<kx::ApiClient> api;
    std::shared_ptr<FakeSessionClock> clock;
    std::unique_ptr<RecordingEngine> engine;
    std::optional<devservice::DevReply> lastGrant;
    kx::PlaybackSessionOptions options;
    std::shared_ptr<kx::PlaybackSession> session;
};

}  // namespace kxtest
