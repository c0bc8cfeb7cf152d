// Where the focus was on the TV home while the app runs: the item index of every row
// (by the row's memory key) and the row focused last. Never stored on disk.
#pragma once

#include "platform/provider/provider.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class TvFocusMemory {
public:
    void setIndex(const QString& key, int index) { m_indexes.insert(key, index); }
    std::optional<int> indexOf(const QString& key) const;

    // The last focused row of the TV home.
    void setSection(const QString& sectionKey) { m_sections.insert(homeKey(), sectionKey); }
    std::optional<QString> sectionOf() const;

    static QString homeKey() { return QStringLiteral("tv-home"); }

private:
    QHash<QString, int> m_indexes;
    QHash<QString, QString> m_sections;
};

extern const Provider<std::shared_ptr<TvFocusMemory>> tvFocusMemoryProvider;

// The memory of the app's provider container; a memory of its own where there is none
// (a bare benchmark scene).
TvFocusMemory& appTvFocusMemory();

}  // namespace kx
