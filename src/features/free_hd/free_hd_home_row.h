// The free section's titles for the home row. The free catalogue is not wired yet: the
// row answers an empty list until it is.
#pragma once

#include "platform/provider/provider.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

// One title of the free catalogue as the home row uses it.
struct FreeHdCard {
    QString slug;
    QString name;
    std::optional<QString> thumb;   // secure addresses only
    std::optional<QString> poster;  // secure addresses only
    QString episodeCurrent;         // the source's progress note
    bool done = false;              // the title is complete

    bool operator==(const FreeHdCard&) const = default;
};

extern const FutureProvider<QList<FreeHdCard>> freeHdHomeRowProvider;

}  // namespace kx
