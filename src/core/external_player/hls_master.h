// What a local remux needs of an HLS master playlist: the video variants and the audio
// renditions, and the names the remuxed file gives each audio track.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace kx {

struct HlsVariant {
    QString uri;  // resolved against the master's address
    qint64 bandwidth = 0;
    int height = 0;
};

struct HlsAudio {
    QString uri;  // resolved against the master's address
    QString name;
    QString language;  // lower case
    bool isDefault = false;
};

struct HlsMaster {
    QList<HlsVariant> variants;
    QList<HlsAudio> audios;
};

// Lines that do not fit are skipped. Addresses that a player may not open (another
// scheme than https, a local file, ...) are left out, so a playlist cannot point the
// remux at this machine's files.
HlsMaster parseHlsMaster(const QString& text, const QString& masterUrl);

// The NAME=value entries after a tag's colon; quoted values keep their commas.
QMap<QString, QString> hlsAttributes(const QString& text);

// The greatest height, then the greatest bandwidth; none for an empty list.
std::optional<HlsVariant> pickBestVariant(const QList<HlsVariant>& variants);

// The output track's language tag and title.
std::pair<QString, QString> audioLabel(const HlsAudio& audio);

}  // namespace kx
