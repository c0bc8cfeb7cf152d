/*
 * Moves two old values into their setting rows and then deletes the source. Each value is inserted
 * only where no new row exists, and the old one is removed after that, so a run cut short can be
 * repeated without overwriting a newer choice. The second value sits inside a JSON object with
 * other members, so a small scanner walks the raw text and cuts out just that one. The scanner
 * does not validate; it relies on QJsonDocument having parsed the text first.
 */
#include "services/settings/legacy_settings_migration.h"

#include "data/db/kv_keys.h"
#include "services/settings/setting_key.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

namespace kx {

namespace {

// Positions inside a JSON text already known to be valid; each step answers false when
// the text ends early.
class JsonScanner {
public:
    // Keeps only a reference, so the text must outlive the scanner.
    explicit JsonScanner(const QString& text) : m_text(text) {}

    qsizetype position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this answers a null character, so a comparison with a quote, comma or bracket
    // simply fails.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void skipSpace() {
        while (!atEnd() && (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r'))
            ++m_pos;
    }
    bool expect(QChar c) {
        skipSpace();
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Starts on the opening quote and stops just past the closing one. A backslash also steps over
    // the character after it, so in "a\"b" the inner quote does not end the string.
    bool skipString() {
        if (peek() != u'"')
            return false;
        for (++m_pos; !atEnd(); ++m_pos) {
            if (peek() == u'\\')
                ++m_pos;
            else if (peek() == u'"') {
                ++m_pos;
                return true;
            }
        }
        return false;
    }
    // Starts on the value's first character. Strings are skipped whole, so brackets inside them do
    // not count. For [1,{"a":2}] the depth runs 1, 2, 1, 0 and the position ends just past the
    // last bracket. Opening and closing kinds are not matched with each other, which is enough for
    // text that has parsed.
    bool skipValue() {
        if (peek() == u'"')
            return skipString();
        if (peek() == u'{' || peek() == u'[') {
            int depth = 0;
            while (!atEnd()) {
                const QChar c = peek();
                if (c == u'"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                ++m_pos;
                if (c == u'{' || c == u'[')
                    ++depth;
                else if ((c == u'}' || c == u']') && --depth == 0)
                    return true;
            }
            return false;
        }
        // Numbers, true, false and null run up to the next comma, closing bracket or space; an
        // empty run means there was no value.
        const qsizetype start = m_pos;
        while (!atEnd() && peek() != u',' && peek() != u'}' && peek() != u']' && !peek().isSpace())
            ++m_pos;
        return m_pos > start;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

std::optional<QJsonObject> parseObject(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The quoted text is wrapped in an array because the parser expects an array or object at the top
// level; it then resolves the escapes.
QString decodeJsonString(const QString& quoted) {
    const QJsonDocument document = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(quoted).toUtf8());
    return document.array().at(0).toString();
}

// Inserts `text` under `key` unless the key already has a row.
QCoro::Task<> writeIfAbsent(std::shared_ptr<AppDatabase> db, QString key, QString text) {
    // Started apart from the await: see service_requests.h.
    QCoro::Task<std::optional<QString>> updating = db->update(key, [text](const std::optional<QString>& current) {
        // Handing back the current text keeps an existing row. The choice is made on the value
        // update() passes in, not on an earlier read.
        return current ? current : std::optional<QString>(text);
    });
    co_await std::move(updating);
}

}  // namespace

// Removing wifiOnly from {"a": 1, "wifiOnly":true, "b":[2, 3]} gives {"a":1,"b":[2, 3]}: spaces
// between members go, while each value keeps its own text. If it was the sole member, the result
// is {}.
std::optional<QString> jsonObjectWithoutField(const QString& objectText, const QString& field) {
    const auto object = parseObject(objectText);
    if (!object)
        return std::nullopt;
    // QJsonObject sorts its members; the text is rewritten by hand to keep their order.
    JsonScanner scanner(objectText);
    QStringList kept;
    bool ok = scanner.expect(u'{');
    scanner.skipSpace();
    bool more = ok && scanner.peek() != u'}';
    while (ok && more) {
        scanner.skipSpace();
        const qsizetype keyStart = scanner.position();
        ok = scanner.skipString();
        const QString rawKey = objectText.mid(keyStart, scanner.position() - keyStart);
        ok = ok && scanner.expect(u':');
        scanner.skipSpace();
        const qsizetype valueStart = scanner.position();
        ok = ok && scanner.skipValue();
        const QString rawValue = objectText.mid(valueStart, scanner.position() - valueStart);
        // Keys are compared decoded, so an escaped spelling of the field matches too, and repeated
        // members of that name are all dropped. What is kept is raw text, so a number such as 1.0
        // is not reformatted.
        if (ok && decodeJsonString(rawKey) != field)
            kept << rawKey + QLatin1Char(':') + rawValue;
        scanner.skipSpace();
        more = scanner.peek() == u',';
        if (more)
            scanner.expect(u',');
    }
    if (!ok) {
        // Not reached for text that parsed; fall back to the parser's own output.
        QJsonObject copy = *object;
        copy.remove(field);
        return QString::fromUtf8(QJsonDocument(copy).toJson(QJsonDocument::Compact));
    }
    return QLatin1Char('{') + kept.join(QLatin1Char(',')) + QLatin1Char('}');
}

QCoro::Task<> migrateLegacySettings(std::shared_ptr<AppDatabase> db) {
    const auto legacyWarning = co_await db->getValue(kvkeys::legacyMeteredWarnEnabled);
    if (legacyWarning) {
        // Any text other than "0" counts as on, an empty one included.
        const QString text = encodeBool(*legacyWarning != QLatin1String("0"));
        co_await writeIfAbsent(db, SettingKeys::meteredWarning.storageKey(), text);
        co_await db->removeValue(kvkeys::legacyMeteredWarnEnabled);
    }

    const QString& field = kvkeys::legacyOfflineWifiOnlyField;
    const auto offlineSettings = co_await db->getValue(kvkeys::offlineSettings);
    const auto object = offlineSettings ? parseObject(*offlineSettings) : std::nullopt;
    if (!object || !object->contains(field))
        co_return;
    // A value that is not a boolean is not carried over, so the setting keeps its own row or
    // default; the member is still removed below.
    const QJsonValue wifiOnly = object->value(field);
    if (wifiOnly.isBool())
        co_await writeIfAbsent(db, SettingKeys::wifiOnlyDownloads.storageKey(), encodeBool(wifiOnly.toBool()));
    // Rewritten from the text stored now, in case its owner changed it meanwhile.
    QCoro::Task<std::optional<QString>> rewriting = db->update(kvkeys::offlineSettings, [field](const std::optional<QString>& current) -> std::optional<QString> {
        // The checks above are repeated because this text may differ from the one read there.
        // Without a row or without the field, it is handed back unchanged.
        if (!current)
            return current;
        const auto object = parseObject(*current);
        if (!object || !object->contains(field))
            return current;
        return jsonObjectWithoutField(*current, field);
    });
    co_await std::move(rewriting);
}

}  // namespace kx
