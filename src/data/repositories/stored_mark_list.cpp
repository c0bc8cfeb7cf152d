/*
 * Edits a stored list of marks without parsing or serialising all of it each time. fromText fills
 * the entries, upsert and remove change them, text joins the element texts into the stored form,
 * and readBack gives the list to keep for the next change. StoredMarkCache pairs that list with
 * its text and hands it out only while the two still match.
 */
#include "data/repositories/stored_mark_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace kx {

namespace {

// One element as the list's compact form writes it.
QString elementText(const QJsonObject& element) {
    return QString::fromUtf8(QJsonDocument(element).toJson(QJsonDocument::Compact));
}

}  // namespace

StoredMarkList StoredMarkList::fromText(const std::optional<QString>& text) {
    StoredMarkList list;
    if (!text || text->isEmpty())
        return list;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return list;
    const QJsonArray array = document.array();
    list.m_entries.reserve(array.size());
    for (const QJsonValue element : array) {
        Entry entry;
        if (auto mark = StoryMark::tryFromJson(element, entry.atMs)) {
            entry.fields = std::move(*mark);
            list.m_entries.append(std::move(entry));
        }
    }
    return list;
}

bool StoredMarkList::contains(const QString& slug) const {
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry& e) { return e.fields.slug == slug; });
}

void StoredMarkList::upsert(const StoryMark& mark, int max) {
    Entry entry;
    entry.fields = mark;
    // The time lives only in atMs, so clearing `at` keeps an entry the same as one that was
    // parsed.
    entry.fields.at = QDateTime();
    entry.atMs = mark.at.toMSecsSinceEpoch();
    entry.json = elementText(mark.toJson(entry.atMs));
    entry.fresh = true;

    QList<Entry> next{std::move(entry)};
    // With max 3, putting b into [a, b, c, d] gives [b, a, c]: the old b is skipped and the loop
    // stops at the limit.
    for (const Entry& other : std::as_const(m_entries)) {
        if (next.size() >= max)
            break;
        if (other.fields.slug != mark.slug)
            next.append(other);
    }
    // True only for a max below 1, as the new mark went in before the limit was looked at; a
    // negative max is raised to 0 for resize.
    if (next.size() > max)
        next.resize(std::max(max, 0));
    m_entries = std::move(next);
}

void StoredMarkList::remove(const QString& slug) {
    m_entries.removeIf([&](const Entry& e) { return e.fields.slug == slug; });
}

QString StoredMarkList::text() {
    // Two brackets and one comma between neighbours: 3 entries need 2 + 2 = 4 characters beside
    // their elements, an empty list just 2.
    qsizetype length = 2 + std::max<qsizetype>(m_entries.size() - 1, 0);
    for (Entry& entry : m_entries) {
        // An element's text is never empty, so an empty one means not yet serialised.
        if (entry.json.isEmpty())
            entry.json = elementText(entry.fields.toJson(entry.atMs));
        length += entry.json.size();
    }
    QString text;
    text.reserve(length);
    text.append(u'[');
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            text.append(u',');
        text.append(m_entries[i].json);
    }
    text.append(u']');
    return text;
}

QList<StoryMark> StoredMarkList::marks() const {
    QList<StoryMark> marks;
    marks.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        StoryMark mark = entry.fields;
        mark.at = QDateTime::fromMSecsSinceEpoch(entry.atMs);
        marks.append(std::move(mark));
    }
    return marks;
}

StoredMarkList StoredMarkList::readBack() const {
    StoredMarkList list;
    list.m_entries.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        if (!entry.fresh) {
            list.m_entries.append(entry);
            continue;
        }
        // What a read of the stored element gives may differ from the mark put in.
        Entry read;
        // The new entry gets no text and is not fresh, so the next text() serialises what was read
        // here, once.
        const QJsonDocument element = QJsonDocument::fromJson(entry.json.toUtf8());
        if (auto mark = StoryMark::tryFromJson(element.object(), read.atMs)) {
            read.fields = std::move(*mark);
            list.m_entries.append(std::move(read));
        }
    }
    return list;
}

std::optional<StoredMarkList> StoredMarkCache::find(const QString& key, const std::optional<QString>& stored) const {
    const auto kept = m_kept.constFind(key);
    if (!stored || kept == m_kept.cend() || kept->text != *stored)
        return std::nullopt;
    return kept->list;
}

void StoredMarkCache::remember(const QString& key, QString text, StoredMarkList list) {
    m_kept.insert(key, Kept{std::move(text), std::move(list)});
}

}  // namespace kx
