/*
 * Moves the subtitle style between SubtitleStyle and one key of the database. A failed read or an
 * unreadable text gives the default look, whereas save and reset let a database error reach the
 * caller. Each method first copies the database pointer into its coroutine, so the database
 * outlives the await even if the store does not.
 */
#include "core/player/subtitle_style_store.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kx {

QCoro::Task<SubtitleStyle> SubtitleStyleStore::load() const {
    std::shared_ptr<AppDatabase> database = m_database;
    std::optional<QString> text;
    try {
        QCoro::Task<std::optional<QString>> read = database->getValue(kvkeys::subtitleStyle);
        text = co_await std::move(read);
    } catch (...) {
        // Subtitles still show, in the default look.
        logThrottled(QStringLiteral("subtitle.style.load"),
                     QStringLiteral("Đọc kiểu phụ đề lỗi: ") + describeException(std::current_exception()));
        co_return SubtitleStyle::defaults();
    }
    if (!text)
        co_return SubtitleStyle::defaults();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // Valid JSON need not be an object: "[]" parses without error and is turned away by the second
    // test.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return SubtitleStyle::defaults();
    co_return SubtitleStyle::fromJson(document.object());
}

QCoro::Task<> SubtitleStyleStore::save(SubtitleStyle style) const {
    std::shared_ptr<AppDatabase> database = m_database;
    // Normalised here too, so a caller passing a raw style cannot store values outside their
    // ranges.
    QCoro::Task<> write = database->setValue(kvkeys::subtitleStyle, style.normalized().toJsonText());
    co_await std::move(write);
}

QCoro::Task<> SubtitleStyleStore::reset() const {
    std::shared_ptr<AppDatabase> database = m_database;
    QCoro::Task<int> remove = database->removeValue(kvkeys::subtitleStyle);
    // The int result is dropped; only an exception fails the call.
    co_await std::move(remove);
}

const Provider<std::shared_ptr<const SubtitleStyleStore>> subtitleStyleStoreProvider(
    "subtitleStyleStoreProvider", [](Ref& ref) -> std::shared_ptr<const SubtitleStyleStore> {
        return std::make_shared<SubtitleStyleStore>(ref.watch(appDatabaseProvider));
    });

}  // namespace kx
