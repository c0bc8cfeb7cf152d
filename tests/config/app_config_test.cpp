/*
 * Feeds small JSON payloads to AppConfig::fromPayload and pins down how it treats wrong members.
 * Payload text passes through parseConfigJson first, because the limits and version checks depend
 * on how a number was written. A wrong version, date or base address throws
 * ConfigRejectedException with a reason and the member's name, and so loses the whole
 * configuration. Wrong limits, features, pusher, announcement or support members fall back to
 * defaults or are left out, while the rest is kept. The last test covers the expiry rule with its
 * grace period.
 */
#include "core/config/app_config.h"
#include "core/config/config_json.h"
#include "core/config/config_rejected_exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kx::AppConfig;
using kx::ConfigRejectReason;

// A payload text with valid version and dates, followed by `members`.
QString payloadWith(const QString& members) {
    // The text stays open, without its closing brace, so that members can be appended after a
    // comma. Empty `members` must add no comma, since a trailing comma is not valid JSON.
    QString text = QStringLiteral(R"({"v":1,"issuedAt":"2025-06-01T11:00:00Z","expiresAt":"2025-06-02T12:00:00Z")");
    if (!members.isEmpty())
        text += QLatin1Char(',') + members;
    return text + QLatin1Char('}');
}

// Reads a payload text as the verifier does once the signature holds.
AppConfig read(const QString& payloadText, kx::HostOs os = kx::HostOs::macos) {
    // Going through parseConfigJson rather than plain QJsonDocument matters: the tests below
    // expect 1.0 and 1 to be told apart.
    const std::optional<QJsonValue> json = kx::parseConfigJson(payloadText.toUtf8());
    if (!json || !json->isObject())
        throw std::runtime_error("test payload is not a JSON object");
    // A text that is not an object ends in std::runtime_error above, which the reject tests do not
    // catch. A typo in a test payload therefore fails the test instead of passing as a rejection.
    return AppConfig::fromPayload(json->toObject(), os);
}

AppConfig readWith(const char* members, kx::HostOs os = kx::HostOs::macos) {
    return read(payloadWith(QString::fromUtf8(members)), os);
}

// One refused payload with the exception it must raise. `payload` is a complete object in the
// first table that uses this type, but only the members to append to a valid payload in the
// second.
struct RejectCase {
    const char* payload;
    ConfigRejectReason reason;
    const char* detail;
};

TEST(AppConfigFromPayload, RejectsWrongRequiredMembersWithTheirName) {
    // The detail names the member at fault, and the two dates share one detail because they are
    // judged as a pair. The version must be a positive integer written as one, so 0, "1" and 1.0
    // all fail. The last two rows carry several errors at once and fix the order of checks:
    // version, then dates, then apiBase.
    const RejectCase cases[] = {
        {R"({"issuedAt":"2025-06-01T11:00:00Z","expiresAt":"2025-06-02T12:00:00Z"})", ConfigRejectReason::badPayload, "v"},
        {R"({"v":0,"issuedAt":"2025-06-01T11:00:00Z","expiresAt":"2025-06-02T12:00:00Z"})", ConfigRejectReason::badPayload, "v"},
        {R"({"v":"1","issuedAt":"2025-06-01T11:00:00Z","expiresAt":"2025-06-02T12:00:00Z"})", ConfigRejectReason::badPayload, "v"},
        {R"({"v":1.0,"issuedAt":"2025-06-01T11:00:00Z","expiresAt":"2025-06-02T12:00:00Z"})", ConfigRejectReason::badPayload, "v"},
        // No zone: a local time is not a time the service can mean.
        {R"({"v":1,"issuedAt":"2025-06-01T11:00:00","expiresAt":"2025-06-02T12:00:00Z"})", ConfigRejectReason::badPayload, "issuedAt/expiresAt"},
        {R"({"v":1,"issuedAt":"2025-06-01","expiresAt":"2025-06-02T12:00:00Z"})", ConfigRejectReason::badPayload, "issuedAt/expiresAt"},
        {R"({"v":1,"issuedAt":"2025-06-01T11:00:00Z","expiresAt":"2025-06-01T11:00:00Z"})", ConfigRejectReason::badPayload, "issuedAt/expiresAt"},
        // The same instant written with an offset is still not after issuedAt.
        {R"({"v":1,"issuedAt":"2025-06-01T11:00:00Z","expiresAt":"2025-06-01T18:00:00+07:00"})", ConfigRejectReason::badPayload, "issuedAt/expiresAt"},
        {R"({"v":1,"issuedAt":1748775600,"expiresAt":"2025-06-02T12:00:00Z"})", ConfigRejectReason::badPayload, "issuedAt/expiresAt"},
        {R"({"v":1,"issuedAt":"2025-06-01T11:00:00Z"})", ConfigRejectReason::badPayload, "issuedAt/expiresAt"},
        {R"({"v":1,"issuedAt":"2025-06-01T11:00:00Z","expiresAt":"2025-13-02T12:00:00Z"})", ConfigRejectReason::badPayload, "issuedAt/expiresAt"},
        // The version is checked before everything else.
        {R"({"v":-1,"issuedAt":"x","apiBase":"http://a.test"})", ConfigRejectReason::badPayload, "v"},
        {R"({"v":1,"issuedAt":"x","apiBase":"http://a.test"})", ConfigRejectReason::badPayload, "issuedAt/expiresAt"},
    };
    // ADD_FAILURE and EXPECT_EQ do not stop the test, so one wrong row still lets the following
    // rows run. The payload is printed to tell the rows apart.
    for (const RejectCase& c : cases) {
        try {
            read(QString::fromUtf8(c.payload));
            ADD_FAILURE() << "accepted: " << c.payload;
        } catch (const kx::ConfigRejectedException& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.payload;
            EXPECT_EQ(e.detail(), QString::fromUtf8(c.detail)) << c.payload;
        }
    }
}

TEST(AppConfigFromPayload, RejectsBaseAddressesThatAreNotPlainHttps) {
    // The reason depends on where the error sits. An apiBase that is not text counts as
    // insecureUrl, just like one with http or a query. For the fallbacks, a value that is not a
    // list is badPayload, while a bad element inside a list is insecureUrl and rejects the
    // configuration even when its neighbours are fine.
    const RejectCase cases[] = {
        {R"("apiBase":"http://api.korvanta.vn")", ConfigRejectReason::insecureUrl, "apiBase"},
        {R"("apiBase":"https://api.korvanta.vn/?x=1")", ConfigRejectReason::insecureUrl, "apiBase"},
        {R"("apiBase":"")", ConfigRejectReason::insecureUrl, "apiBase"},
        {R"("apiBase":42)", ConfigRejectReason::insecureUrl, "apiBase"},
        {R"("apiBase":["https://api.korvanta.vn"])", ConfigRejectReason::insecureUrl, "apiBase"},
        {R"("fallbackApiBases":"https://b1.korvanta.vn")", ConfigRejectReason::badPayload, "fallbackApiBases"},
        {R"("fallbackApiBases":{"0":"https://b1.korvanta.vn"})", ConfigRejectReason::badPayload, "fallbackApiBases"},
        {R"("fallbackApiBases":["https://b1.korvanta.vn","http://b2.korvanta.vn"])", ConfigRejectReason::insecureUrl, "fallbackApiBases"},
        {R"("fallbackApiBases":["https://b1.korvanta.vn",null])", ConfigRejectReason::insecureUrl, "fallbackApiBases"},
        // An element past the five kept must be acceptable too.
        {R"("fallbackApiBases":["https://b1.test","https://b2.test","https://b3.test","https://b4.test","https://b5.test","https://b6.test","ftp://b7.test"])",
         ConfigRejectReason::insecureUrl, "fallbackApiBases"},
        // apiBase is checked before the fallback list.
        {R"("fallbackApiBases":"x","apiBase":"http://a.test")", ConfigRejectReason::insecureUrl, "apiBase"},
    };
    for (const RejectCase& c : cases) {
        try {
            readWith(c.payload);
            ADD_FAILURE() << "accepted: " << c.payload;
        } catch (const kx::ConfigRejectedException& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.payload;
            EXPECT_EQ(e.detail(), QString::fromUtf8(c.detail)) << c.payload;
        }
    }
}

// Version 3 and the unknown member "extra" are both accepted, so a payload may carry more than
// this reader knows.
TEST(AppConfigFromPayload, KeepsTimesInUtcAndBasesNormalised) {
    const AppConfig config = read(QStringLiteral(
        R"({"v":3,"issuedAt":"2025-06-01T18:00:00+07:00","expiresAt":"2025-06-02T12:00:00.250Z",)"
        R"("apiBase":"https://API.Korvanta.VN:443/","fallbackApiBases":["https://b.korvanta.vn:8443/v2//"],"extra":{"x":1}})"));
    // 18:00 at +07:00 is 11:00 UTC. QDateTime compares instants, so this equality would also hold
    // for a value still kept with its offset; the timeSpec check on the next line is what proves
    // the conversion.
    EXPECT_EQ(config.issuedAt, QDateTime(QDate(2025, 6, 1), QTime(11, 0), Qt::UTC));
    EXPECT_EQ(config.issuedAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(config.expiresAt, QDateTime(QDate(2025, 6, 2), QTime(12, 0, 0, 250), Qt::UTC));
    // Normalising lowers the host's case, drops the default port 443 and strips the trailing
    // slash. In the fallback below, port 8443 is not the default and stays, and both slashes after
    // /v2 go.
    EXPECT_EQ(config.apiBase, QStringLiteral("https://api.korvanta.vn"));
    EXPECT_EQ(config.fallbackApiBases, QStringList{QStringLiteral("https://b.korvanta.vn:8443/v2")});

    // Null means the same as an absent member here, unlike an empty text or a number, which reject
    // the configuration.
    const AppConfig withoutBase = readWith(R"("apiBase":null,"fallbackApiBases":null)");
    EXPECT_FALSE(withoutBase.apiBase.has_value());
    EXPECT_TRUE(withoutBase.fallbackApiBases.isEmpty());
}

TEST(AppConfigFromPayload, FallbackBasesSkipTheApiBaseAndRepeatsAndKeepFive) {
    // Nine addresses go in. B0 equals apiBase once normalised and b1 with port 443 repeats b1,
    // which leaves seven, and the first five of those are kept. Cutting to five before removing
    // repeats would give only b1, b2 and b3, so the order of these steps matters.
    const AppConfig config = readWith(
        R"("apiBase":"https://b0.test","fallbackApiBases":["https://B0.test/","https://b1.test","https://b2.test",)"
        R"("https://b1.test:443/","https://b3.test","https://b4.test","https://b5.test","https://b6.test","https://b7.test"])");
    EXPECT_EQ(config.fallbackApiBases,
              (QStringList{QStringLiteral("https://b1.test"), QStringLiteral("https://b2.test"), QStringLiteral("https://b3.test"),
                           QStringLiteral("https://b4.test"), QStringLiteral("https://b5.test")}));
}

TEST(AppConfigFromPayload, LimitsTakeIntegersFrom1To86400) {
    // `expected` is filled in the order maxDevices, maxStreams, heartbeatSec, sessionAliveSec.
    struct LimitCase {
        const char* limits;
        kx::ConfigLimits expected;
    };
    // A bad limit takes its own default (3, 1, 30 or 90) and is not clamped: 86401 devices become
    // 3, not 86400. Limits are judged one by one, so a bad one leaves the others as sent. 2.0 and
    // 1e1 are whole in value but not written as integers, so maxStreams stays 1.
    const LimitCase cases[] = {
        {R"({"heartbeatSec":0})", {3, 1, 30, 90}},
        {R"({"maxDevices":86400,"sessionAliveSec":1})", {86400, 1, 30, 1}},
        {R"({"maxDevices":86401,"heartbeatSec":-5})", {3, 1, 30, 90}},
        {R"({"maxStreams":2.0})", {3, 1, 30, 90}},
        {R"({"maxStreams":1e1})", {3, 1, 30, 90}},
        {R"({"maxStreams":2.5,"maxDevices":"4","heartbeatSec":true,"sessionAliveSec":null})", {3, 1, 30, 90}},
        {R"({"maxDevices":5,"maxStreams":2,"heartbeatSec":15,"sessionAliveSec":60})", {5, 2, 15, 60}},
        {R"([5,2])", {3, 1, 30, 90}},
    };
    // The joined std::string is a temporary that lives until the end of the full expression, long
    // enough for readWith to copy the text behind c_str().
    for (const LimitCase& c : cases)
        EXPECT_EQ(readWith(("\"limits\":" + std::string(c.limits)).c_str()).limits, c.expected) << c.limits;
    EXPECT_EQ(readWith("").limits, kx::ConfigLimits{});
}

TEST(AppConfigFromPayload, FeaturesCountOnlyBooleans) {
    // A "features" value that is not an object acts like an empty one. The defaults differ by
    // feature: tvLogin and hoatHinh start on, payments starts off.
    const kx::ConfigFeatures defaults = readWith(R"("features":"all")").features;
    EXPECT_EQ(defaults, kx::ConfigFeatures{});
    EXPECT_TRUE(defaults.flags.isEmpty());
    EXPECT_TRUE(defaults.tvLogin);
    EXPECT_TRUE(defaults.hoatHinh);
    EXPECT_FALSE(defaults.payments);

    // The values mix real booleans with 1, "true" and null, which do not count. shop and comments
    // therefore keep their default of off, while a real false does turn tvLogin and hoatHinh off.
    const kx::ConfigFeatures features = readWith(
        R"("features":{"offline":true,"shop":1,"comments":"true","tvLogin":false,"hoatHinh":false,"tlsPinning":false,"beta":null})")
                                            .features;
    EXPECT_TRUE(features.offline);
    EXPECT_FALSE(features.shop);
    EXPECT_FALSE(features.comments);
    EXPECT_FALSE(features.tvLogin);
    EXPECT_FALSE(features.hoatHinh);
    EXPECT_FALSE(features.flag(QStringLiteral("tlsPinning")));
    // flag() answers true for a name it does not hold, so a flag can switch something off but its
    // absence cannot.
    EXPECT_TRUE(features.flag(QStringLiteral("absent")));
    // The field and the flag disagree for the same name: features.shop is false by its default,
    // while flag("shop") is true because nothing was stored. Callers cannot swap one for the
    // other.
    EXPECT_TRUE(features.flag(QStringLiteral("shop")));  // not a boolean, so not a flag
    // The stored flags include names without a field of their own, such as tlsPinning, and leave
    // out beta, whose value is null. The list is compared in ascending key order.
    EXPECT_EQ(features.flags.keys(), (QStringList{QStringLiteral("hoatHinh"), QStringLiteral("offline"),
                                                  QStringLiteral("tlsPinning"), QStringLiteral("tvLogin")}));
}

TEST(AppConfigFromPayload, PaymentsStayOffOnIosAndRealtimeNeedsItsSettings) {
    const char* members = R"("features":{"payments":true,"realtime":true})";
    // On iOS the typed field is forced off, but the raw flag still reports what the payload said.
    // Code that decides whether to offer payments has to read the field.
    const AppConfig onIos = readWith(members, kx::HostOs::ios);
    EXPECT_FALSE(onIos.features.payments);
    EXPECT_TRUE(onIos.features.flag(QStringLiteral("payments")));
    EXPECT_TRUE(readWith(members, kx::HostOs::macos).features.payments);

    EXPECT_FALSE(onIos.features.realtime);  // no "pusher" at all
    // The cluster "EU" is in capitals, which makes the pusher settings unusable, and realtime goes
    // off with them even though its flag is true.
    EXPECT_FALSE(readWith(R"("features":{"realtime":true},"pusher":{"key":"k","cluster":"EU"})").features.realtime);
    EXPECT_TRUE(readWith(R"("features":{"realtime":true},"pusher":{"key":"k","cluster":"ap1"})").features.realtime);
}

TEST(AppConfigFromPayload, PusherNeedsKeyAndClusterAndDefaultsTheRest) {
    // Spaces around the key are trimmed. The event list keeps its text elements in order and skips
    // 3 and null without losing the rest.
    const std::optional<kx::PusherConfig> full = readWith(
        R"("pusher":{"key":"  app-key ","cluster":"ap1","channelPrefix":"private-u=@,.;_-","authPath":"/api/v2/rt/auth",)"
        R"("events":["release",3,"vip",null]})").pusher;
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->key, QStringLiteral("app-key"));
    EXPECT_EQ(full->cluster, QStringLiteral("ap1"));
    EXPECT_EQ(full->channelPrefix, QStringLiteral("private-u=@,.;_-"));
    EXPECT_EQ(full->authPath, QStringLiteral("/api/v2/rt/auth"));
    EXPECT_EQ(full->events, (QStringList{QStringLiteral("release"), QStringLiteral("vip")}));

    // Only the key and cluster are essential; the other members fall back one at a time. The
    // prefix fails because of its space. A path starting with two slashes would be resolved as
    // another host, so authPath returns to the default. An events value that is not a list gives
    // an empty one.
    const std::optional<kx::PusherConfig> defaulted = readWith(
        R"("pusher":{"key":"k","cluster":"mt1","channelPrefix":"private user","authPath":"//evil.test/auth","events":"release"})").pusher;
    ASSERT_TRUE(defaulted.has_value());
    EXPECT_EQ(defaulted->channelPrefix, QStringLiteral("private-user-"));
    EXPECT_EQ(defaulted->authPath, QStringLiteral("/api/v1/pusher/auth"));
    EXPECT_TRUE(defaulted->events.isEmpty());

    // The patterns cover the whole text: a trailing line break does not slip through.
    EXPECT_EQ(readWith(R"("pusher":{"key":"k","cluster":"mt1","channelPrefix":"p-\n","authPath":"/a\n"})").pusher->authPath,
              QStringLiteral("/api/v1/pusher/auth"));

    // Without a usable key and cluster there is no pusher at all, yet the configuration is still
    // accepted. The long cluster has 33 characters, all of a permitted kind, so it fails on length
    // alone. The \n is a JSON escape that the parser turns into a real line break.
    for (const char* unusable : {R"("pusher":{"key":"   ","cluster":"mt1"})", R"("pusher":{"key":7,"cluster":"mt1"})",
                                 R"("pusher":{"key":"k","cluster":"MT1"})", R"("pusher":{"key":"k","cluster":"mt1\n"})",
                                 R"("pusher":{"key":"k","cluster":"abcdefghijklmnopqrstuvwxyz0123456"})",
                                 R"("pusher":{"key":"k"})", R"("pusher":["k","mt1"])"})
        EXPECT_FALSE(readWith(unusable).pusher.has_value()) << unusable;
}

TEST(AppConfigFromPayload, AnnouncementIsDroppedUnlessIdTitleAndMessageHold) {
    // Both texts are one character over their limits of 80 and 600. The message letter takes three
    // bytes in UTF-8, so keeping 600 of them shows that the limit does not count bytes.
    const QString title81 = QString(81, QLatin1Char('t'));
    const QString message601 = QString(601, QChar(0x1EC7));  // "ệ"
    const std::optional<kx::ConfigAnnouncement> announcement = read(payloadWith(
        QStringLiteral(R"("announcement":{"id":"bao-tri_2025.06","level":"WARNING","title":"  %1 ","message":"%2",)"
                       R"("url":"https://KORVANTA.vn:443/tin?x=1","dismissible":"false"})")
            .arg(title81, message601))).announcement;
    ASSERT_TRUE(announcement.has_value());
    EXPECT_EQ(announcement->id, QStringLiteral("bao-tri_2025.06"));
    // Levels are matched by exact case, so "WARNING" falls back to info. In the same way the text
    // "false" is not a boolean, and dismissible stays true.
    EXPECT_EQ(announcement->level, kx::AnnouncementLevel::info);
    // The title is trimmed before it is cut. Cutting first would spend two of the 80 places on the
    // leading spaces and leave only 78 letters.
    EXPECT_EQ(announcement->title, title81.left(80));
    EXPECT_EQ(announcement->message, message601.left(600));
    EXPECT_EQ(announcement->url, QStringLiteral("https://korvanta.vn/tin?x=1"));
    EXPECT_TRUE(announcement->dismissible);

    // A link on port 444 is dropped while the announcement stays. This is stricter than the base
    // addresses, where another port is allowed.
    const std::optional<kx::ConfigAnnouncement> warning = readWith(
        R"("announcement":{"id":"a","level":"warning","title":"T","message":"M","url":"https://korvanta.vn:444/","dismissible":false})").announcement;
    ASSERT_TRUE(warning.has_value());
    EXPECT_EQ(warning->level, kx::AnnouncementLevel::warning);
    EXPECT_FALSE(warning->url.has_value());
    EXPECT_FALSE(warning->dismissible);

    // Each of these loses the announcement but not the configuration. The long id has 41
    // characters, and a title of spaces is empty once trimmed.
    for (const char* dropped : {R"("announcement":{"id":"-bao-tri","title":"T","message":"M"})",
                                R"("announcement":{"id":"a\n","title":"T","message":"M"})",
                                R"("announcement":{"id":"a1234567890123456789012345678901234567890","title":"T","message":"M"})",
                                R"("announcement":{"id":5,"title":"T","message":"M"})",
                                R"("announcement":{"id":"a","title":"  ","message":"M"})",
                                R"("announcement":{"id":"a","title":"T"})", R"("announcement":"bao tri")"})
        EXPECT_FALSE(readWith(dropped).announcement.has_value()) << dropped;
}

TEST(AppConfigFromPayload, AnnouncementCutNeverSplitsASurrogatePair) {
    // 79 letters and then an emoji (two UTF-16 units) across the 80-unit cut.
    const QString title = QString(79, QLatin1Char('t')) + QString::fromUtf8("🎬") + QStringLiteral("more");
    const std::optional<kx::ConfigAnnouncement> announcement =
        read(payloadWith(QStringLiteral(R"("announcement":{"id":"a","title":"%1","message":"M"})").arg(title))).announcement;
    ASSERT_TRUE(announcement.has_value());
    // The limit is an upper bound. A plain cut at 80 would keep the first half of the emoji, so
    // the result stops at 79.
    EXPECT_EQ(announcement->title, QString(79, QLatin1Char('t')));
}

TEST(AppConfigFromPayload, SupportLinksAreCleanedOneByOne) {
    // The two links share host rules but not their fate: 443 is the default port and is removed,
    // while 444 costs facebook its link and leaves zalo alone.
    const kx::ConfigSupport support =
        readWith(R"("support":{"zalo":"https://zalo.me:443/korvanta","facebook":"https://facebook.com:444/korvanta"})").support;
    EXPECT_EQ(support.zalo, QStringLiteral("https://zalo.me/korvanta"));
    EXPECT_FALSE(support.facebook.has_value());
    EXPECT_EQ(readWith(R"("support":"https://zalo.me")").support, kx::ConfigSupport{});
}

TEST(AppConfig, IsExpiredWhenExpiryPlusGraceIsNotAfterNow) {
    // The helper's dates apply, so the expiry is 2025-06-02T12:00:00Z.
    const AppConfig config = readWith("");
    const QDateTime expiry = config.expiresAt;
    using std::chrono::seconds;
    // The end itself counts as expired. With no grace the configuration is good until one
    // millisecond before expiry; with 300 seconds it holds at 299 and is expired at exactly 300.
    EXPECT_FALSE(config.isExpiredAt(expiry.addMSecs(-1), seconds(0)));
    EXPECT_TRUE(config.isExpiredAt(expiry, seconds(0)));
    EXPECT_FALSE(config.isExpiredAt(expiry.addSecs(299), seconds(300)));
    EXPECT_TRUE(config.isExpiredAt(expiry.addSecs(300), seconds(300)));
}

}  // namespace
