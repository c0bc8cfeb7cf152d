#include "features/free_hd/free_hd_episode_block.h"

#include <QVariantMap>

#include <algorithm>

namespace kx {

int freeHdRangeInForce(const QList<FreeHdRange>& ranges, const QList<FreeHdEpisode>& episodes,
                       std::optional<int> picked, const std::optional<QString>& key) {
    if (ranges.isEmpty())
        return 0;
    const int index = picked ? *picked : rangeIndexOfKey(ranges, episodes, key);
    return std::clamp(index, 0, int(ranges.size()) - 1);
}

QVariantList freeHdRangePills(const QList<FreeHdRange>& ranges, int inForce) {
    if (ranges.size() < 2)
        return {};
    QVariantList pills;
    for (int i = 0; i < ranges.size(); ++i)
        pills.push_back(QVariantMap{{QStringLiteral("label"), ranges[i].label}, {QStringLiteral("selected"), i == inForce}});
    return pills;
}

QVariantList freeHdEpisodeCells(const QList<FreeHdEpisode>& episodes, const FreeHdRange& range,
                                const std::optional<QString>& key) {
    QVariantList cells;
    for (int i = range.start; i < range.end && i < episodes.size(); ++i) {
        const FreeHdEpisode& episode = episodes[i];
        cells.push_back(QVariantMap{{QStringLiteral("key"), episode.key},
                                    {QStringLiteral("name"), episode.name},
                                    {QStringLiteral("spoken"), episodeLabel(episode)},
                                    {QStringLiteral("current"), key && episode.key == *key}});
    }
    return cells;
}

}  // namespace kx
