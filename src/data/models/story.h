// Story records: the catalogue of serialised novels, their parts, chapters, voices and
// chapter audio. Read leniently with the catalogue readers: a missing or ill-typed field
// takes its default and reading never fails.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kx {

// Makes a link from the service absolute (the repository passes one bound to the base).
using StoryUrlResolver = std::function<QString(const QString&)>;

// The film made from a story.
struct StoryMovieRef {
    QString alias;

    // None unless the value is an object with a non-empty "alias".
    static std::optional<StoryMovieRef> fromJson(const QJsonValue& value);
    bool operator==(const StoryMovieRef&) const = default;
};

// The story linked from a title's detail record.
struct MovieStoryRef {
    QString slug;

    // None unless the value is an object with a non-empty "slug".
    static std::optional<MovieStoryRef> fromJson(const QJsonValue& value);
    bool operator==(const MovieStoryRef&) const = default;
};

// A named range of chapters, such as a volume.
struct StoryPart {
    QString key;
    QString title;
    qint64 fromN = 0;
    qint64 toN = 0;

    static StoryPart fromJson(const QJsonValue& value);
    bool operator==(const StoryPart&) const = default;
};

// A reading voice.
struct StoryVoice {
    QString key;
    QString name;

    // The name, or the key when the name is empty.
    QString label() const { return name.isEmpty() ? key : name; }

    static StoryVoice fromJson(const QJsonValue& value);
    bool operator==(const StoryVoice&) const = default;
};

// An entry of the author list.
struct StoryAuthor {
    QString slug;
    QString name;
    qint64 storyCount = 0;

    static StoryAuthor fromJson(const QJsonValue& value);
    bool operator==(const StoryAuthor&) const = default;
};

// One entry of the catalogue, and the detail of one story.
struct Story {
    QString slug;
    QString title;
    QString author;
    QString authorSlug;
    QString series;
    qint64 chapterCount = 0;
    qint64 audioChapterCount = 0;
    QList<StoryPart> parts;
    QList<StoryVoice> voices;  // never one with an empty key
    std::optional<QString> defaultVoice;
    std::optional<StoryMovieRef> movie;

    // A value that is not an object gives a story of defaults.
    static Story fromJson(const QJsonValue& value);
    bool operator==(const Story&) const = default;
};

// An entry of a chapter list.
struct StoryChapter {
    qint64 n = 0;
    QString title;
    QString partKey;
    QStringList voices;  // keys of the voices that recorded it

    bool hasAudio() const { return !voices.isEmpty(); }

    static StoryChapter fromJson(const QJsonValue& value);
    bool operator==(const StoryChapter&) const = default;
};

// One page of a chapter list.
struct StoryChaptersPage {
    QList<StoryChapter> items;  // only chapters numbered 1 or more, in the service's order
    bool hasNext = false;

    static StoryChaptersPage fromJson(const QJsonValue& value);
    bool operator==(const StoryChaptersPage&) const = default;
};

// One audio file of a recording.
struct AudioPart {
    qint64 index = 1;
    double duration = 0;  // seconds
    QString url;          // absolute, or empty

    static AudioPart fromJson(const QJsonValue& value, const StoryUrlResolver& resolve);
    bool operator==(const AudioPart&) const = default;
};

// One recording of a chapter by one voice.
struct ChapterAudio {
    QString voice;  // voice key, never empty in a chapter
    QString name;
    double duration = 0;     // seconds
    QList<AudioPart> parts;  // by index, none with an empty address

    // The duration when above 0, else the sum of the parts' durations.
    double totalSeconds() const;

    static ChapterAudio fromJson(const QJsonValue& value, const StoryUrlResolver& resolve);
    bool operator==(const ChapterAudio&) const = default;
};

// One chapter with its text and audio.
struct ChapterContent {
    qint64 n = 0;
    QString title;
    QString text;
    bool textAvailable = false;
    std::optional<qint64> prev;
    std::optional<qint64> next;
    QList<ChapterAudio> audio;

    // Whether some recording has at least one part.
    bool hasAudio() const;
    QStringList paragraphs() const;

    static ChapterContent fromJson(const QJsonValue& value, const StoryUrlResolver& resolve);
    bool operator==(const ChapterContent&) const = default;
};

// The paragraphs of a chapter text: split at blank lines (a single line break stays in
// its paragraph), each trimmed, empty ones dropped.
QStringList splitParagraphs(const QString& text);

}  // namespace kx
