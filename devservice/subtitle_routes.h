// Subtitle files the stand-in serves at GET "/subs/<file>": an .ass file for HLS sources
// and split pairs (a combined "….app.ass" with its dialogue and information halves), one
// pair whose halves differ in PlayRes. Tests replace or add files, and script delays and
// 404s on the paths through DevService::script.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace devservice {

class DevService;
struct DevPlaySettings;

class DevSubtitles {
public:
    explicit DevSubtitles(DevService& service);

    // "<origin>/subs/<file>".
    QString url(const QString& file) const;
    static QString path(const QString& file) { return QStringLiteral("/subs/") + file; }

    void setFile(const QString& file, QByteArray content) { m_files.insert(file, std::move(content)); }
    QByteArray file(const QString& file) const { return m_files.value(file); }

    // The grant fields of an episode's subtitles: episode 2 of a title has a split pair,
    // episode 3 a pair of different PlayRes; other episodes' HLS sources have one file.
    QJsonObject grantFields(const QString& episodeId, const QString& kind) const;

private:
    DevService& m_service;
    QMap<QString, QByteArray> m_files;
};

// Grants carry the subtitles' fields. The subtitles must outlive the routes.
void playWithSubtitles(DevPlaySettings& settings, const DevSubtitles& subtitles);

}  // namespace devservice
