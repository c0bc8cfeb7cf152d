// Remembers the viewer's quality choice per title, and the latest choice on any title as
// the device-wide default.
#pragma once

#include "core/player/variant_choice.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kx {

class AppDatabase;

class VariantChoiceStore {
public:
    virtual ~VariantChoiceStore() = default;
    // Never none: the empty choice when nothing is remembered.
    virtual QCoro::Task<VariantChoice> read(QString movieId) const = 0;
    virtual QCoro::Task<> write(QString movieId, VariantChoice choice) const = 0;
};

// In the key/value table under "player.variant." + the title's id and under
// "player.variant._device", both as the choice's JSON text.
class KvVariantChoiceStore : public VariantChoiceStore {
public:
    explicit KvVariantChoiceStore(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

    // The title's choice, else the device-wide one, else the empty choice. A stored text
    // that is not JSON counts as missing; a failing store fails the read.
    QCoro::Task<VariantChoice> read(QString movieId) const override;
    // The same text under the title's key, then under the device key.
    QCoro::Task<> write(QString movieId, VariantChoice choice) const override;

private:
    std::shared_ptr<AppDatabase> m_database;
};

// Over the app's database; rebuilt when the database changes.
extern const Provider<std::shared_ptr<const VariantChoiceStore>> variantChoiceStoreProvider;

}  // namespace kx
