/*
 * Reads mirrors in two layers: one function checks and normalises a single entry, the other walks
 * the list and keeps the accepted entries. Since ids are trimmed before they are compared, " a "
 * and "a" count as the same mirror.
 */
#include "core/player/play_mirror.h"

#include "core/player/playback_address_rules.h"

#include <QJsonArray>
#include <QSet>
#include <QUrl>

namespace kx {

std::optional<PlayMirror> PlayMirror::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue idValue = object.value(QLatin1String("id"));
    const QJsonValue baseValue = object.value(QLatin1String("base"));
    if (!idValue.isString() || !baseValue.isString())
        return std::nullopt;
    const QString id = idValue.toString().trimmed();
    if (id.isEmpty())
        return std::nullopt;

    QString base = baseValue.toString().trimmed();
    // Runs before the parse so that the checked text is exactly the stored one; a path ending in
    // "/v//" ends in "/v" afterwards.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Strict mode makes malformed text invalid, where the default tolerant mode would try to
    // repair it.
    const QUrl parsed(base, QUrl::StrictMode);
    // A lone "?" counts too: stream paths are appended to the base, and would land in
    // its query.
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.hasQuery() || parsed.hasFragment() ||
        !isAllowedPlaybackUrl(base))
        return std::nullopt;

    const QJsonValue labelValue = object.value(QLatin1String("label"));
    const QString label = labelValue.isString() ? labelValue.toString().trimmed() : QString();
    return PlayMirror{id, label.isEmpty() ? id : label, base};
}

QList<PlayMirror> PlayMirror::listFromJson(const QJsonValue& value) {
    QList<PlayMirror> mirrors;
    if (!value.isArray())
        return mirrors;
    QSet<QString> ids;
    for (const QJsonValue& element : value.toArray()) {
        std::optional<PlayMirror> mirror = fromJson(element);
        // Only accepted mirrors enter the set, so a broken entry does not block a later good one
        // with the same id.
        if (!mirror || ids.contains(mirror->id))
            continue;
        ids.insert(mirror->id);
        mirrors.append(std::move(*mirror));
    }
    return mirrors;
}

QJsonObject PlayMirror::toJson() const {
    return {{QStringLiteral("id"), id}, {QStringLiteral("label"), label}, {QStringLiteral("base"), base}};
}

}  // namespace kx
