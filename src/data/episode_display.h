// Episode texts of a title card: its progress ("7 / 12", "Tập 7 / 12") and whether it is
// a single film. Pure functions over the card's three episode fields.
#pragma once

#include <QDebug>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

namespace kx {

// The episode position of a card: the latest episode out (1 or more) and the planned
// number of episodes as written, or "?" when the card gives no number.
struct EpisodeProgress {
    std::optional<qint64> current;
    QString total;

    friend bool operator==(const EpisodeProgress&, const EpisodeProgress&) = default;
    // "EpisodeProgress(current: 7, total: 12)"; an unknown current is "null".
    QString toString() const;
};

QDebug operator<<(QDebug debug, const EpisodeProgress& progress);

// What the episode texts read from a card: its free-text `totalEpisodes` ("12", "7/12",
// "Tập 3/24"), its `episodeCount` and its ready-made `episodeText`.
struct EpisodeFields {
    QString totalEpisodes;
    std::optional<qint64> episodeCount;
    QString episodeText;
};

EpisodeProgress episodeProgress(const EpisodeFields& card);
// A total of exactly "1" with no current episode beyond the first.
bool isSingleFilm(const EpisodeFields& card);
// "Tập 7 / 12"; none for a single film or when the current episode is unknown.
std::optional<QString> episodeBadgeText(const EpisodeFields& card);
// The card's episode text, its "a/b" total as written, "7 / 12" or "12 / 12"; none when
// nothing is known.
std::optional<QString> episodeDisplayText(const EpisodeFields& card);

// Any card record with the members totalEpisodes, episodeCount and episodeText (fields or
// getters) works directly.
template <typename Card>
concept EpisodeCard = !std::same_as<Card, EpisodeFields> && requires(const Card& card) {
    { std::invoke(&Card::totalEpisodes, card) } -> std::convertible_to<QString>;
    { std::invoke(&Card::episodeCount, card) } -> std::convertible_to<std::optional<qint64>>;
    { std::invoke(&Card::episodeText, card) } -> std::convertible_to<QString>;
};

template <EpisodeCard Card>
EpisodeFields episodeFieldsOf(const Card& card) {
    return EpisodeFields{std::invoke(&Card::totalEpisodes, card),
                         std::optional<qint64>(std::invoke(&Card::episodeCount, card)),
                         std::invoke(&Card::episodeText, card)};
}

template <EpisodeCard Card>
EpisodeProgress episodeProgress(const Card& card) {
    return episodeProgress(episodeFieldsOf(card));
}

template <EpisodeCard Card>
bool isSingleFilm(const Card& card) {
    return isSingleFilm(episodeFieldsOf(card));
}

template <EpisodeCard Card>
std::optional<QString> episodeBadgeText(const Card& card) {
    return episodeBadgeText(episodeFieldsOf(card));
}

template <EpisodeCard Card>
std::optional<QString> episodeDisplayText(const Card& card) {
    return episodeDisplayText(episodeFieldsOf(card));
}

}  // namespace kx
