/*
 * Formats user fields for display; a name made only of spaces counts as missing, while another
 * name is shown untrimmed.
 */
#include "features/account/tv/tv_account_texts.h"

#include "data/format.h"

namespace kx {

QString tvAccountName(const AppUser& user) {
    return user.name.trimmed().isEmpty() ? QStringLiteral("Tài khoản KORVANTA") : user.name;
}

QString tvTuviText(const AppUser& user) {
    return QStringLiteral("Tu vi ") + formatThousands(user.tuvi);
}

QString tvStonesText(const AppUser& user) {
    return formatThousands(user.linhthach) + QStringLiteral(" linh thạch");
}

}  // namespace kx
