// A stored list of story marks kept parsed between changes, and the store's record of the
// lists it last wrote or read. A change of a kept list neither parses the stored text again,
// nor works out a local time for each mark (the C library looks at the time zone file for
// every one), nor serialises the marks it leaves alone.
#pragma once

#include "data/repositories/story_library.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// The marks of one stored list, each with its time as the stored milliseconds and its
// stored element text. text() is what encodeMarks(marks()) gives, and each operation
// changes the list as its counterpart over QList<StoryMark> does.
class StoredMarkList {
public:
    // The usable marks of a stored text, as decodeMarks reads them.
    static StoredMarkList fromText(const std::optional<QString>& text);

    bool contains(const QString& slug) const;
    // As upsertMark.
    void upsert(const StoryMark& mark, int max);
    // As removeMark.
    void remove(const QString& slug);
    void clear() { m_entries.clear(); }

    // The stored form. Serialises only the marks that have not been serialised yet.
    QString text();
    // The marks with their times as local times, as decodeMarks gives them.
    QList<StoryMark> marks() const;
    // The list as decodeMarks would read text() back: a mark put in by upsert is read back
    // from its stored element, so a mark that would not survive a read is dropped here too.
    StoredMarkList readBack() const;

private:
    struct Entry {
        StoryMark fields;  // `at` unset: the time is atMs
        qint64 atMs = 0;
        QString json;  // the stored element; empty until first needed
        bool fresh = false;  // put in by upsert, not yet read back
    };
    QList<Entry> m_entries;
};

// The mark lists a store last wrote or read, by key, each with the stored text it stands
// for. A kept list is used only while the stored text is still exactly that text, so a
// change made around the store (another store over the same database, a removal of the
// key) is seen and the list is parsed again.
class StoredMarkCache {
public:
    // The kept list of `key` when `stored` is its text, else none.
    std::optional<StoredMarkList> find(const QString& key, const std::optional<QString>& stored) const;
    void remember(const QString& key, QString text, StoredMarkList list);

private:
    struct Kept {
        QString text;
        StoredMarkList list;
    };
    QHash<QString, Kept> m_kept;
};

}  // namespace kx
