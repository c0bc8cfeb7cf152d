// The wording of the TV download dialogs: the episode's label, the confirmation's
// subtitle and the place names used inside sentences.
#pragma once

#include "data/models/movie_detail.h"

#include <QString>

namespace kx {

// The trimmed title, else the alias; "Tập 7" for a bare number; "Tập" when both are blank.
QString tvEpisodeLabel(const Episode& episode);
// Title name, minutes, variant label (each when given), then "Nơi lưu:" for one place or
// "Chọn nơi lưu:" for more, joined with " · ".
QString tvConfirmSubtitle(int planCount, const QString& titleName, const QString& variantLabel, double durationSec);
// The text with its first character lower-cased ("Ổ USB" gives "ổ USB").
QString tvLowerFirst(const QString& text);

}  // namespace kx
