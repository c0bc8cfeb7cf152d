// Links into the genre browser.
#pragma once

#include <QString>

#include <optional>

namespace kx {

// "/the-loai" with "trang-thai" (the status in decimal) and then "sap-xep" as query
// parameters, each only when given; just "/the-loai" with neither.
QString genresPath(std::optional<int> status = std::nullopt, const std::optional<QString>& sort = std::nullopt);
// All airing titles, newest first: "/the-loai?trang-thai=0&sap-xep=latest".
const QString& genresAiringPath();

}  // namespace kx
