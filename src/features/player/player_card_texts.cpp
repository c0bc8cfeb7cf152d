/*
 * Lets QML call the card rules as static methods, adding only what a view needs: a percent sign,
 * the mapping of a kind's string to the enum, and the icons as SVG source text. Each call is
 * computed from its arguments alone.
 */
#include "features/player/player_card_texts.h"

#include "features/player/player_card_rules.h"

namespace kx {

namespace {

// Every string other than "volume", the empty one included, counts as brightness.
PlayerLevelKind playerCardKindOf(const QString& kind) {
    return kind == QLatin1String("volume") ? PlayerLevelKind::volume : PlayerLevelKind::brightness;
}

// The stroke settings sit on the root element, so the shapes in the body inherit them and need
// only their geometry.
QString playerCardSvg(const QString& body) {
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
                          "stroke=\"#000\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">") +
           body + QStringLiteral("</svg>");
}

}  // namespace

bool PlayerCardTexts::hasResumePoint(qint64 resumeSec) {
    // The qualifier is needed: a bare name would find this member first and call itself without
    // end.
    return kx::hasResumePoint(resumeSec);
}

QString PlayerCardTexts::resumeNoticeLine(qint64 resumeSec) {
    return kx::resumeNoticeLine(resumeSec);
}

QString PlayerCardTexts::resumeNoticeSpoken(qint64 resumeSec) {
    return resumeNoticeText(resumeSec);
}

double PlayerCardTexts::clampedLevel(double level) {
    return clampedPlayerLevel(level);
}

int PlayerCardTexts::levelPercent(double level) {
    return playerLevelPercent(level);
}

QString PlayerCardTexts::levelPercentText(double level) {
    return QString::number(playerLevelPercent(level)) + QLatin1Char('%');
}

QString PlayerCardTexts::levelAccessibleName(const QString& kind, double level) {
    return playerLevelAccessibleName(playerCardKindOf(kind), level);
}

QString PlayerCardTexts::levelIconSvg(const QString& kind, double level) {
    if (playerCardKindOf(kind) == PlayerLevelKind::brightness)
        return playerCardSvg(QStringLiteral(
            "<circle cx=\"12\" cy=\"12\" r=\"4\"/><path d=\"M12 2v2M12 20v2M2 12h2M20 12h2M4.9 4.9l1.4 1.4"
            "M17.7 17.7l1.4 1.4M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4\"/>"));
    const QString speaker = QStringLiteral("<path d=\"M4 9h4l5-4v14l-5-4H4z\"/>");
    // Tests the rounded percentage, so icon and number agree: 0.004 shows 0 % with the muted
    // speaker, 0.006 shows 1 % with waves.
    if (playerLevelPercent(level) == 0)
        return playerCardSvg(speaker + QStringLiteral("<path d=\"M17 9l5 6M22 9l-5 6\"/>"));
    return playerCardSvg(speaker +
                         QStringLiteral("<path d=\"M16.5 8.5a5 5 0 010 7\"/><path d=\"M19 6a8.5 8.5 0 010 12\"/>"));
}

}  // namespace kx
