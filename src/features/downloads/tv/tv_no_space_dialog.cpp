/*
 * Turns the model's options into key and label maps in the same order, so a row's index also finds
 * its choice in the model.
 */
#include "features/downloads/tv/tv_no_space_dialog.h"

namespace kx {

QVariantList TvNoSpaceDialogState::options() const {
    QVariantList out;
    const QList<TvNoSpaceOption> all = m_model.options();
    for (int i = 0; i < all.size(); ++i) {
        out << QVariantMap{{QStringLiteral("key"), QStringLiteral("tv-nospace-option-") + QString::number(i)},
                           {QStringLiteral("label"), all[i].label}};
    }
    return out;
}

}  // namespace kx
