/*
 * Keeps a quality choice under two keys, one for the title and one shared, and reads them in that
 * order. storedChoiceJson decides what counts as present, and only a missing or unreadable title
 * entry sends read on to the shared key.
 */
#include "core/player/variant_choice_store.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kx {

namespace {

// Any JSON text, objects and arrays or a lone value; none when the text is not JSON.
std::optional<QJsonValue> storedChoiceJson(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    // The brackets let a lone value parse as an array of one: null becomes [null] and yields a
    // null value. The size test refuses an empty text, which becomes [], and "1,2", which becomes
    // two elements.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArrayLiteral("[") + text->toUtf8() + QByteArrayLiteral("]"), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

}  // namespace

QCoro::Task<VariantChoice> KvVariantChoiceStore::read(QString movieId) const {
    std::shared_ptr<AppDatabase> database = m_database;
    QCoro::Task<std::optional<QString>> titleRead = database->getValue(kvkeys::playerVariant(movieId));
    const std::optional<QString> forTitle = co_await std::move(titleRead);
    // Any valid JSON ends the search, even a choice with nothing set, so automatic picked for this
    // title is not overridden by the device-wide choice.
    if (const std::optional<QJsonValue> json = storedChoiceJson(forTitle))
        co_return VariantChoice::fromJson(*json);
    QCoro::Task<std::optional<QString>> deviceRead = database->getValue(kvkeys::playerVariantDevice);
    const std::optional<QString> forDevice = co_await std::move(deviceRead);
    if (const std::optional<QJsonValue> json = storedChoiceJson(forDevice))
        co_return VariantChoice::fromJson(*json);
    co_return VariantChoice();
}

QCoro::Task<> KvVariantChoiceStore::write(QString movieId, VariantChoice choice) const {
    std::shared_ptr<AppDatabase> database = m_database;
    const QString text = choice.toJsonText();
    QCoro::Task<> titleWrite = database->setValue(kvkeys::playerVariant(movieId), text);
    co_await std::move(titleWrite);
    // Starts only after the title's write has finished: if that one throws, the device key keeps
    // its old text.
    QCoro::Task<> deviceWrite = database->setValue(kvkeys::playerVariantDevice, text);
    co_await std::move(deviceWrite);
}

const Provider<std::shared_ptr<const VariantChoiceStore>> variantChoiceStoreProvider(
    "variantChoiceStoreProvider", [](Ref& ref) -> std::shared_ptr<const VariantChoiceStore> {
        return std::make_shared<KvVariantChoiceStore>(ref.watch(appDatabaseProvider));
    });

}  // namespace kx
