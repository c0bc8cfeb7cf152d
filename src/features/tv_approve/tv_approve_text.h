// The small rules of the approval screen: the code field's formatting, the error texts,
// the TV a device-limit refusal names, and the confirm card's title.
#pragma once

#include "features/tv_approve/tv_lookup.h"

#include <QString>

#include <optional>

namespace kx {

class ApiException;

// Upper case, only characters of the code alphabet, at most 8, a hyphen after the fourth
// once there are 5 or more.
QString formatTvCodeInput(const QString& text);
QString approveErrorMessage(const ApiException& error);
// The account's TV of a "DEVICE_LIMIT" refusal (nameless when the refusal names none);
// none for other errors.
std::optional<ExistingTv> existingTvOf(const ApiException& error);
QString confirmTitle(const std::optional<TvLookup>& lookup);

}  // namespace kx
