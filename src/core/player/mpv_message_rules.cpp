#include "core/player/mpv_message_rules.h"

#include <QRegularExpression>

#include <cmath>

namespace kx {

namespace {

std::optional<int> mpvMessageHttpStatus(const QString& text) {
    static const QRegularExpression httpError(QStringLiteral("HTTP error (\\d{3})"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression serverReturned(QStringLiteral("Server returned (\\d{3})"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = httpError.match(text);
    if (!match.hasMatch())
        match = serverReturned.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

}  // namespace

std::optional<PlayerError> classifyMpvMessage(const QString& text) {
    if (const std::optional<int> status = mpvMessageHttpStatus(text)) {
        const int code = *status;
        if (code == 403 || code == 410)
            return PlayerError{playererrors::linkExpired, QStringLiteral("Link phát đã hết hạn, đang lấy link mới."),
                               true, false};
        if (code == 404)
            return PlayerError{playererrors::httpPrefix + QStringLiteral("404"),
                               QStringLiteral("Không tìm thấy file phim trên máy chủ."), false, false};
        if (code >= 400 && code != 416)
            return PlayerError{playererrors::httpPrefix + QString::number(code),
                               QStringLiteral("Máy chủ phim đang bận, bạn thử lại sau ít phút."), false, false};
        return std::nullopt;
    }
    if (text.startsWith(QStringLiteral("Failed to open")) ||
        text.contains(QStringLiteral("Failed to recognize file format")))
        return PlayerError{playererrors::openFailed,
                           QStringLiteral("Không mở được video. Bạn bấm \"Thử lại\", hoặc đổi sang bản phát khác."),
                           false, false};
    return std::nullopt;
}

bool isVideoOutputFailure(const QString& prefix, const QString& level, const QString& text) {
    if (level != QStringLiteral("error") && level != QStringLiteral("fatal"))
        return false;
    return prefix == QStringLiteral("vo") || prefix.startsWith(QStringLiteral("vo/")) ||
           text.contains(QStringLiteral("video_out"));
}

std::optional<double> parseMpvNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);  // QString::toDouble is locale-free
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

SplitHeaders splitUserAgent(const QMap<QString, QString>& headers) {
    SplitHeaders split;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().compare(QStringLiteral("user-agent"), Qt::CaseInsensitive) == 0)
            split.userAgent = it.value();
        else
            split.others.append({it.key(), it.value()});
    }
    return split;
}

QString mpvSecondsText(double seconds) {
    const double millis = std::round(seconds * 1000);
    return QString::number(millis / 1000, 'f', 3);
}

std::optional<QString> mpvSubFontsDir(const QString& programPath) {
    const qsizetype slash = programPath.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return std::nullopt;
    return programPath.left(slash) + QStringLiteral("/../share/korvanta/fonts/ass");
}

QString redactAddresses(const QString& text) {
    static const QRegularExpression address(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s?#\"'<>]*)[?#][^\\s\"'<>]*"));
    QString out = text;
    out.replace(address, QStringLiteral("\\1"));
    return out;
}

}  // namespace kx
