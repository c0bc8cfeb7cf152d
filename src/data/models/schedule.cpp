/*
 * Reads the weekly schedule and the user's reminders, and derives a seven-day week from groups
 * that name their days in free text. The text is folded to plain lower-case letters, then searched
 * for day names and digits. Both the derived week and the list of unscheduled cards rest on that
 * one parser, so a group lands in one or the other. Nothing derived is stored: each call parses
 * the group texts again.
 */
#include "data/models/schedule.h"

#include "data/models/catalog_json.h"
#include "data/models/json_fields.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace kx {

using namespace catalog_json;

namespace {

// Lower case, then every precomposed Vietnamese letter with a diacritic as its base letter.
QString foldDayText(const QString& text) {
    // Built once, on the first call, and shared by later ones.
    static const QHash<QChar, QChar> baseLetters = [] {
        QHash<QChar, QChar> table;
        const std::pair<const char16_t*, char16_t> groups[] = {
            {u"àáảãạăằắẳẵặâầấẩẫậ", u'a'}, {u"èéẻẽẹêềếểễệ", u'e'},       {u"ìíỉĩị", u'i'},
            {u"òóỏõọôồốổỗộơờớởỡợ", u'o'}, {u"ùúủũụưừứửữự", u'u'}, {u"ỳýỷỹỵ", u'y'},
            {u"đ", u'd'},
        };
        for (const auto& [letters, base] : groups) {
            for (const char16_t* c = letters; *c; ++c)
                table.insert(QChar(*c), QChar(base));
        }
        return table;
    }();
    // Lowering must come first, because the table holds only lower-case letters. "Thứ" becomes
    // "thứ" and then "thu".
    QString folded = text.toLower();
    for (QChar& c : folded)
        c = baseLetters.value(c, c);
    return folded;
}

constexpr qsizetype maxDayTextLength = 100;

}  // namespace

QList<int> parseScheduleDays(const QString& text) {
    // \s as in Unicode, so a no-break space between "thu" and the digit counts.
    static const QRegularExpression sunday(QStringLiteral("(?<![a-z])(chu\\s*nhat|cn)(?![a-z])"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // Takes "thu 2", "t2" or a bare "2". The digit guards on both sides keep longer numbers out:
    // "12" names no day, neither 1 nor 2.
    static const QRegularExpression weekday(QStringLiteral("(?<![0-9a-z])(?:thu\\s*|t)?([1-7])(?![0-9])"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString folded = foldDayText(text).left(maxDayTextLength);
    if (folded.trimmed().isEmpty())
        return {};
    // A set, since a text may name a day twice: "CN, 1" gives 1 once. Its iteration order is
    // unspecified, hence the sort below.
    QSet<int> days;
    if (sunday.match(folded).hasMatch())
        days.insert(1);
    for (auto it = weekday.globalMatch(folded); it.hasNext();)
        days.insert(it.next().captured(1).toInt());
    QList<int> sorted(days.begin(), days.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

ScheduleGroup ScheduleGroup::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    return ScheduleGroup{jStr(o.value(QLatin1String("schedule"))), MovieCard::listFrom(o.value(QLatin1String("items")))};
}

QList<ScheduleWeekday> normalizeSchedule(const QList<ScheduleGroup>& groups) {
    constexpr int weekOrder[] = {2, 3, 4, 5, 6, 7, 1};
    // All seven days exist from the start, so an empty schedule still gives seven entries, each
    // without cards.
    QList<ScheduleWeekday> week(7);
    QList<QSet<QString>> seen(7);
    for (const ScheduleGroup& group : groups) {
        for (int day : parseScheduleDays(group.schedule)) {
            // Turns a day number into a list index: 2 gives 0, 7 gives 6 and 1 gives 6 + 0 only
            // after Saturday's 5, so Sunday comes last. The search succeeds because the parser
            // yields only 1 to 7.
            const qsizetype slot = std::find(std::begin(weekOrder), std::end(weekOrder), day) - std::begin(weekOrder);
            for (const MovieCard& card : group.items) {
                // Tracked per day, so a card may appear on both Monday and Thursday. Within one
                // day the first card with an id wins and keeps its place.
                if (seen[slot].contains(card.id))
                    continue;
                seen[slot].insert(card.id);
                week[slot].items.append(card);
            }
        }
    }
    return week;
}

Schedule Schedule::fromJson(const QJsonValue& value) {
    return Schedule{json::listOf<ScheduleGroup>(jMap(value).value(QLatin1String("days")))};
}

QList<MovieCard> Schedule::unscheduled() const {
    QList<MovieCard> cards;
    for (const ScheduleGroup& group : groups) {
        if (parseScheduleDays(group.schedule).isEmpty())
            cards.append(group.items);
    }
    return cards;
}

ScheduleReminder ScheduleReminder::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    ScheduleReminder reminder;
    reminder.card = MovieCard::fromJson(o);
    reminder.airsToday = jBool(o.value(QLatin1String("airsToday")));
    reminder.airsTomorrow = jBool(o.value(QLatin1String("airsTomorrow")));
    reminder.remindKey = jStr(o.value(QLatin1String("remindKey")));
    return reminder;
}

ScheduleMine ScheduleMine::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    return ScheduleMine{jBool(o.value(QLatin1String("enabled"))),
                        json::listOf<ScheduleReminder>(o.value(QLatin1String("items")))};
}

}  // namespace kx
