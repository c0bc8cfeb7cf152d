// The subtitle style in the key/value table under "subtitle.style.v1", as the JSON text
// of the normalised style. No cache of its own: every load reads the table.
#pragma once

#include "core/player/subtitle_style.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

class AppDatabase;

class SubtitleStyleStore {
public:
    explicit SubtitleStyleStore(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

    // The stored style; the default when nothing is stored, the table cannot be read or
    // the text does not read as a style object. Nothing is written back.
    QCoro::Task<SubtitleStyle> load() const;
    QCoro::Task<> save(SubtitleStyle style) const;
    // Removes the key.
    QCoro::Task<> reset() const;

private:
    std::shared_ptr<AppDatabase> m_database;
};

// Over the app's database; rebuilt when the database changes.
extern const Provider<std::shared_ptr<const SubtitleStyleStore>> subtitleStyleStoreProvider;

}  // namespace kx
