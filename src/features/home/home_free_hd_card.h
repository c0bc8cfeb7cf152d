// One card of the home page's free-HD row.
#pragma once

#include <QString>

#include <optional>

namespace kx {

struct FreeHdCard;

struct HomeFreeHdCard {
    QString slug;
    QString name;
    QString image;                 // poster, else thumbnail, else empty
    std::optional<QString> badge;  // top-left poster badge

    static HomeFreeHdCard fromCard(const FreeHdCard& card);
    bool operator==(const HomeFreeHdCard&) const = default;
};

}  // namespace kx
