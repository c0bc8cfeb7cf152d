// The short texts of the account hub's cards and rows: initials, history tiles, device
// rows, the cultivation line, the desktop VIP headline and the realm bar's fill.
#pragma once

#include "data/models/history.h"
#include "features/account/account_data.h"
#include "services/session/auth_models.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kx {

// One or two upper-cased first letters (by code point) of the name, else of the e-mail;
// "?" when both are blank.
QString accountInitials(const QString& name, const QString& email);

// "Tu vi 2.500", with " / 10.000" when the next threshold is known.
QString tuviLine(qint64 tuvi, std::optional<qint64> nextAt);

// "VIP · còn 12 ngày"; "VIP" for an empty status line.
QString desktopHeadline(const VipCardModel& model);

// The realm's percent as 0..1; 0 without a realm.
double fraction(const RealmView& view);

// The hub's history tile and device texts; the library and the devices page word them
// differently.
namespace hub {

// "Title · Tập 12" (an episode name of digits only), "Title · Special", or the title alone.
QString historyTitle(const HistoryItem& item);
// "Đã xem hết", "Còn 3 phút", or the relative watch time when the length is unknown.
QString historyMeta(const HistoryItem& item, const QDateTime& now = QDateTime::currentDateTimeUtc());

// "Điện thoại · iPhone", "Android TV", "Windows · PC phòng khách".
QString deviceTitle(const AuthDevice& device);
// "Đang dùng", "Chưa rõ lần dùng cuối" or "Xem lần cuối 5 phút trước".
QString deviceMeta(const AuthDevice& device, const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace hub

}  // namespace kx
