// One stream server of a play grant: an id, a label for the viewer and the base address
// that stream addresses move onto.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PlayMirror {
    QString id;     // non-empty, trimmed, unique within one list
    QString label;  // the id when the service gives none
    QString base;   // https, no query, no fragment, no trailing "/"

    // An object with a text "id" that is not blank and a text "base". The base is trimmed
    // and loses every trailing "/"; it must then be an https address without query or
    // fragment that passes isAllowedPlaybackUrl. The label is the trimmed "label" when
    // that is a text that is not blank, else the id. Anything else gives none.
    static std::optional<PlayMirror> fromJson(const QJsonValue& value);
    // The mirrors of a JSON list in the service's order: elements that give none are
    // skipped, and so is a repeated id (the first stays). Anything but a list: empty.
    static QList<PlayMirror> listFromJson(const QJsonValue& value);
    QJsonObject toJson() const;  // {"id", "label", "base"}

    bool operator==(const PlayMirror&) const = default;
};

}  // namespace kx
