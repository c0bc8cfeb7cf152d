// The downloads already handled for lack of space in this run of the app, so that the
// listener and the TV downloads screen handle each at most once. Never stored.
#pragma once

#include "platform/provider/providers.h"

#include <QSet>
#include <QString>

namespace kx {

class TvNoSpaceNotified : public Notifier<QSet<QString>> {
public:
    QSet<QString> build(Ref& ref) override;
    // True, and the id added, when it was not handled yet; false otherwise.
    bool mark(const QString& id);
};

extern const NotifierProvider<TvNoSpaceNotified> tvNoSpaceNotifiedProvider;

}  // namespace kx
