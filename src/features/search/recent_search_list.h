// The list of recent searches as a value: newest first, at most ten, no two alike when
// case is ignored; and the decoding of its stored JSON form.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

inline constexpr qsizetype recentSearchLimit = 10;

// The trimmed text first, then the earlier entries that differ from it ignoring case;
// the list unchanged when the text is not searchable.
QStringList addRecentSearch(const QStringList& current, const QString& text);
// Drops every entry exactly equal to the text (case and blanks count).
QStringList removeRecentSearch(const QStringList& current, const QString& text);

// The stored JSON array: strings that are not blank, each once (case counts), as stored,
// at most ten. Anything unreadable is an empty list.
QStringList decodeRecent(const std::optional<QString>& stored);
// The stored form of a list: a compact JSON array of strings.
QString encodeRecent(const QStringList& list);

}  // namespace kx
