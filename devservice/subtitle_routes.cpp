#include "devservice/subtitle_routes.h"

#include "devservice/dev_service.h"
#include "devservice/play_routes.h"

#include <QRegularExpression>

namespace devservice {

namespace {

QByteArray devSubtitleScript(int playResX, int playResY, const QByteArray& styles, const QByteArray& events) {
    return "[Script Info]\nScriptType: v4.00+\nPlayResX: " + QByteArray::number(playResX) +
           "\nPlayResY: " + QByteArray::number(playResY) +
           "\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
           "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
           "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n" +
           styles +
           "\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n" + events;
}

const QByteArray devDialogueStyle =
    "Style: Default,Arial,60,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,40,1\n";
const QByteArray devSignStyle =
    "Style: Sign,Arial,48,&H0000FFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,8,10,10,40,1\n";
const QByteArray devDialogueEvents =
    "Dialogue: 0,0:00:01.00,0:00:04.00,Default,,0,0,0,,Chào mừng đến với KORVANTA.\n"
    "Dialogue: 0,0:00:05.00,0:00:08.00,Default,,0,0,0,,{\\i1}Trời hôm nay đẹp quá.\n"
    "Dialogue: 0,0:00:09.00,0:00:12.00,Default,,0,0,0,,Mình đi thôi!\n";
const QByteArray devInfoEvents =
    "Dialogue: 0,0:00:02.00,0:00:06.00,Sign,,0,0,0,,{\\rSign}Chợ Bến Thành\n"
    "Dialogue: 0,0:00:10.00,0:00:12.00,Sign,,0,0,0,,{\\pos(960,100)}Sài Gòn, 1975\n";

int devSubtitleEpisodeNumber(const QString& episodeId) {
    static const QRegularExpression number(QStringLiteral("-e([0-9]{1,5})$"));
    const QRegularExpressionMatch match = number.match(episodeId);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}  // namespace

DevSubtitles::DevSubtitles(DevService& service) : m_service(service) {
    const QByteArray both = devDialogueStyle + devSignStyle;
    m_files.insert(QStringLiteral("hls.ass"), devSubtitleScript(1920, 1080, both, devDialogueEvents + devInfoEvents));
    m_files.insert(QStringLiteral("split.app.ass"),
                   devSubtitleScript(1920, 1080, both, devDialogueEvents + devInfoEvents));
    m_files.insert(QStringLiteral("split.dialog.ass"), devSubtitleScript(1920, 1080, devDialogueStyle, devDialogueEvents));
    m_files.insert(QStringLiteral("split.info.ass"), devSubtitleScript(1920, 1080, devSignStyle, devInfoEvents));
    m_files.insert(QStringLiteral("mismatch.app.ass"),
                   devSubtitleScript(1920, 1080, both, devDialogueEvents + devInfoEvents));
    m_files.insert(QStringLiteral("mismatch.dialog.ass"),
                   devSubtitleScript(1920, 1080, devDialogueStyle, devDialogueEvents));
    m_files.insert(QStringLiteral("mismatch.info.ass"), devSubtitleScript(1280, 720, devSignStyle, devInfoEvents));

    m_service.route("GET", QStringLiteral("/subs/<file>"), [this](const DevRequest& request) {
        const auto found = m_files.constFind(request.params.value(QStringLiteral("file")));
        if (found == m_files.constEnd())
            return DevReply::raw(404, "text/plain", "not found");
        return DevReply::raw(200, "text/x-ssa; charset=utf-8", found.value());
    });
}

QString DevSubtitles::url(const QString& file) const {
    return m_service.origin() + path(file);
}

QJsonObject DevSubtitles::grantFields(const QString& episodeId, const QString& kind) const {
    const int episode = devSubtitleEpisodeNumber(episodeId);
    const auto pair = [this](const QString& stem) {
        return QJsonObject{{QStringLiteral("subtitleUrl"), url(stem + QStringLiteral(".app.ass"))},
                           {QStringLiteral("dialogSubtitleUrl"), url(stem + QStringLiteral(".dialog.ass"))},
                           {QStringLiteral("infoSubtitleUrl"), url(stem + QStringLiteral(".info.ass"))}};
    };
    if (episode == 2)
        return pair(QStringLiteral("split"));
    if (episode == 3)
        return pair(QStringLiteral("mismatch"));
    if (kind == QLatin1String("hls"))
        return QJsonObject{{QStringLiteral("subtitleUrl"), url(QStringLiteral("hls.ass"))}};
    return {};
}

void playWithSubtitles(DevPlaySettings& settings, const DevSubtitles& subtitles) {
    settings.subtitles = [&subtitles](const QString& episodeId, const QString& kind) {
        return subtitles.grantFields(episodeId, kind);
    };
}

}  // namespace devservice
