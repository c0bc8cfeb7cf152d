/*
 * Works out the home page's column sizes, texts, shortcuts and watch target from the values passed
 * in. The functions keep no state, so both layouts can call them at any time and get the same
 * answer for the same input.
 */
#include "features/home/home_section_rules.h"

#include "core/network/api_exception.h"
#include "data/format.h"
#include "data/models/donate.h"
#include "features/home/home_hero.h"
#include "ui/nav/routes.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {
constexpr double homeContinueGap = 16;
// A card of at least 220 plus one gap of 16.
constexpr double homeContinueMinStep = 236;
constexpr int homeContinueMaxColumns = 8;
}  // namespace

bool homeIsReloadKey(int key, int modifiers) {
    // Comparing the whole masked value rejects extra modifiers: Ctrl+Alt+R and Ctrl+F5 are not
    // reload keys, while Ctrl+Shift+R is.
    const int relevant = modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    if (key == Qt::Key_F5)
        return relevant == 0;
    return key == Qt::Key_R && (relevant == Qt::ControlModifier || relevant == Qt::MetaModifier);
}

HomeContinueColumns HomeContinueColumns::forWidth(double width) {
    // NaN, infinite and negative widths count as 0, which gives one column of width 0.
    const double usable = std::isfinite(width) ? std::max(0.0, width) : 0.0;
    HomeContinueColumns columns;
    // The added gap makes up for the last column having none after it. Width 456 gives 472 / 236 =
    // 2 columns of (456 - 16) / 2 = 220. Width 2000 gives 8 columns of (2000 - 112) / 8 = 236, and
    // beyond that the cards grow instead.
    columns.count = std::clamp(int(std::floor((usable + homeContinueGap) / homeContinueMinStep)), 1,
                               homeContinueMaxColumns);
    columns.cardWidth = std::max(0.0, (usable - (columns.count - 1) * homeContinueGap) / columns.count);
    return columns;
}

QString homeDonateLine(const DonateProgress& progress) {
    if (!progress.open)
        return QStringLiteral("Quỹ đã đủ mục tiêu. Đa tạ hạo hữu");
    return QStringLiteral("Cùng xây dựng tông môn KORVANTA · ") + QString::number(progress.donors) +
           QStringLiteral(" lượt đóng góp");
}

QList<HomeShortcut> homeShortcuts(bool shopEnabled) {
    QList<HomeShortcut> entries{
        {QStringLiteral("Thể loại"), QStringLiteral("/the-loai"), QStringLiteral("grid")},
        {QStringLiteral("Lịch chiếu"), QStringLiteral("/lich-chieu"), QStringLiteral("calendar")},
        {QStringLiteral("Xếp hạng"), QStringLiteral("/bang-xep-hang"), QStringLiteral("chart")},
    };
    if (shopEnabled)
        entries.append({QStringLiteral("Tụ Bảo Các"), QStringLiteral("/tu-bao-cac"), QStringLiteral("gem")});
    return entries;
}

HomeErrorTexts homeErrorTexts(const std::exception_ptr& error) {
    const QString title = QStringLiteral("Không tải được trang chủ");
    try {
        // A null error, or one that is not an ApiException, falls through to the general title
        // with an empty message.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& api) {
        if (api.isNetwork())
            return {QStringLiteral("Không có mạng"),
                    QStringLiteral("Kiểm tra kết nối rồi thử lại. Phim đã tải vẫn xem được."), true};
        return {title, api.message(), false};
    } catch (...) {
    }
    return {title, QString(), false};
}

QString homeHeroWatchLabel(const HomeHeroInfo& info) {
    // The label uses the episode number alone, while homeHeroWatchPath uses the latest episode's
    // id, so one can be known without the other.
    if (info.episodeNumber)
        return QStringLiteral("Xem tập ") + QString::number(*info.episodeNumber);
    return QStringLiteral("Xem ngay");
}

QString homeHeroWatchPath(const HomeHeroInfo& info) {
    // An episode without an id names nothing to play: the title page lists what there is.
    if (info.latestEpisode && !info.latestEpisode->id.isEmpty())
        return Routes::watchEpisode(info.card.alias, info.latestEpisode->id);
    return Routes::movie(info.card.alias);
}

QString homeHeroDescriptionLine(const HomeHeroInfo& info) {
    const QString description = info.description();
    return description.isEmpty() ? info.languageLine : description;
}

}  // namespace kx
