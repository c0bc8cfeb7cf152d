// The latest app release for a platform, and the instructions of one speed test.
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// GNU modes and moc define `linux` as 1, which would break the enumerator below.
#ifdef linux
#undef linux
#endif

namespace kx {

// The platform a release is asked for.
enum class ReleasePlatform { android, androidTv, windows, macos, linux };

// The value sent as "platform".
QString releasePlatformValue(ReleasePlatform platform);

struct ReleaseInfo {
    QString platform;
    QString releasePlatform;
    QString version;  // to show
    qint64 buildNumber = 0;
    QString url;     // where the package is downloaded
    QString sha256;  // of the package, hexadecimal
    qint64 sizeBytes = 0;
    QString notes;
    bool updateAvailable = false;
    bool mandatory = false;

    static ReleaseInfo fromJson(const QJsonObject& o);
    bool operator==(const ReleaseInfo&) const = default;
};

struct SpeedtestTicket {
    QString url;  // the file to download
    qint64 durationSec = 10;
    qint64 rangeStart = 0;
    std::optional<qint64> rangeEnd;  // last byte to ask for

    // "bytes=<start>-<end>" when the range is whole and in order; else none.
    std::optional<QString> rangeHeader() const;

    static SpeedtestTicket fromJson(const QJsonObject& o);
    bool operator==(const SpeedtestTicket&) const = default;
};

}  // namespace kx
