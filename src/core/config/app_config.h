// The verified remote configuration in typed form. Strict about what steers traffic
// (dates, base addresses): a bad one rejects the whole configuration. Lenient about the
// rest: a bad limit, switch, announcement or link falls back to its default or to none.
#pragma once

#include "core/layout/form_factor.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace kx {

// Realtime connection settings.
struct PusherConfig {
    QString key;            // trimmed, not blank
    QString cluster;
    QString channelPrefix;  // "private-user-" unless the configuration gives a valid one
    QString authPath;       // "/api/v1/pusher/auth" unless the configuration gives a valid one
    QStringList events;

    // None unless `value` is an object with a usable "key" and "cluster".
    static std::optional<PusherConfig> fromJson(const QJsonValue& value);
    bool operator==(const PusherConfig&) const = default;
};

// Each limit is an integer from 1 to 86 400, else its default.
struct ConfigLimits {
    int maxDevices = 3;
    int maxStreams = 1;
    int heartbeatSec = 30;
    int sessionAliveSec = 90;

    static ConfigLimits fromJson(const QJsonValue& value);
    bool operator==(const ConfigLimits&) const = default;
};

// Feature switches; a default-built value holds the defaults used while no
// configuration is loaded.
struct ConfigFeatures {
    bool offline = false;
    bool payments = false;  // always off on iOS
    bool shop = false;
    bool comments = false;
    bool tvLogin = true;
    bool realtime = false;  // always off without realtime settings
    bool hoatHinh = true;   // the free animation section
    QMap<QString, bool> flags;  // every member with a boolean value, by name

    // The flag of that name; true when the configuration does not name it.
    bool flag(const QString& name) const;

    static ConfigFeatures fromJson(const QJsonValue& value, bool hasPusher, HostOs os = hostOsOf());
    bool operator==(const ConfigFeatures&) const = default;
};

enum class AnnouncementLevel { info, warning };

struct ConfigAnnouncement {
    QString id;
    AnnouncementLevel level = AnnouncementLevel::info;
    QString title;    // trimmed, at most 80 characters
    QString message;  // trimmed, at most 600 characters
    std::optional<QString> url;
    bool dismissible = true;

    // None unless the value is an object with a valid "id" and non-blank "title" and "message".
    static std::optional<ConfigAnnouncement> fromJson(const QJsonValue& value);
    bool operator==(const ConfigAnnouncement&) const = default;
};

struct ConfigSupport {
    std::optional<QString> zalo;
    std::optional<QString> facebook;

    static ConfigSupport fromJson(const QJsonValue& value);
    bool operator==(const ConfigSupport&) const = default;
};

struct AppConfig {
    QDateTime issuedAt;   // UTC
    QDateTime expiresAt;  // UTC, after issuedAt
    std::optional<QString> apiBase;  // normalised
    QStringList fallbackApiBases;    // normalised, without apiBase, no repeats, at most 5
    std::optional<PusherConfig> pusher;
    ConfigLimits limits;
    ConfigFeatures features;
    std::optional<ConfigAnnouncement> announcement;
    ConfigSupport support;

    // Reads a verified payload; throws ConfigRejectedException (badPayload or
    // insecureUrl, with the member's name as detail) when a required member is wrong.
    static AppConfig fromPayload(const QJsonObject& payload, HostOs os = hostOsOf());

    // True when expiresAt plus the grace is not after now.
    bool isExpiredAt(const QDateTime& now, std::chrono::milliseconds grace) const;

    bool operator==(const AppConfig&) const = default;
};

}  // namespace kx
