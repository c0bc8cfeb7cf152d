// Episodes arranged by their session label (season or part): the groups, and the flat
// list of header and item rows that episode lists render.
#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace kx {

// One session: its trimmed label (empty for items without one) and its items, in the
// order they came.
template <typename T>
struct EpisodeSessionGroup {
    QString label;
    QList<T> items;
};

// One row of a grouped list: a header (the label text) or an item.
template <typename T>
struct SessionListEntry {
    std::optional<QString> header;
    std::optional<T> item;

    static SessionListEntry headerRow(QString text) { return SessionListEntry{std::move(text), std::nullopt}; }
    static SessionListEntry itemRow(T value) { return SessionListEntry{std::nullopt, std::move(value)}; }
    bool isHeader() const { return header.has_value(); }
};

// The heading of unlabelled items that follow labelled ones.
inline QString otherEpisodesLabel() {
    return QStringLiteral("Tập khác");
}

// Groups in order of first appearance; labels compare after trimming, so " Phần 1 " and
// "Phần 1" are one session and a label of only white space is no label.
template <typename T, typename LabelOf>
QList<EpisodeSessionGroup<T>> groupBySession(const QList<T>& items, LabelOf labelOf) {
    QList<EpisodeSessionGroup<T>> groups;
    for (const T& item : items) {
        const QString label = QString(labelOf(item)).trimmed();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.label == label; });
        if (group == groups.end()) {
            groups.append(EpisodeSessionGroup<T>{label, {}});
            group = std::prev(groups.end());
        }
        group->items.append(item);
    }
    return groups;
}

template <typename T>
bool hasSessionLabels(const QList<EpisodeSessionGroup<T>>& groups) {
    return std::any_of(groups.begin(), groups.end(), [](const auto& g) { return !g.label.isEmpty(); });
}

// Without any label: the items alone, in order. Otherwise each group's header, then its
// items; the unlabelled group is headed "Tập khác", unless it comes first.
template <typename T, typename LabelOf>
QList<SessionListEntry<T>> sessionListEntries(const QList<T>& items, LabelOf labelOf) {
    const QList<EpisodeSessionGroup<T>> groups = groupBySession(items, labelOf);
    QList<SessionListEntry<T>> entries;
    entries.reserve(items.size() + groups.size());
    const bool labelled = hasSessionLabels(groups);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const auto& group = groups[i];
        if (labelled) {
            if (!group.label.isEmpty())
                entries.append(SessionListEntry<T>::headerRow(group.label));
            else if (i > 0)
                entries.append(SessionListEntry<T>::headerRow(otherEpisodesLabel()));
        }
        for (const T& item : group.items)
            entries.append(SessionListEntry<T>::itemRow(item));
    }
    return entries;
}

}  // namespace kx
