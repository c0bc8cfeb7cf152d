// TV sign-in codes: the approval answer, and turning what a user typed or scanned into a
// code. A code is eight characters of "23456789ABCDEFGHJKMNPQRSTUVWXYZ" written as two
// groups of four joined by "-".
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace kx {

// The answer of a TV approval.
struct TvApproveResult {
    QString name;  // of the approved TV

    static TvApproveResult fromJson(const QJsonObject& o);
    bool operator==(const TvApproveResult&) const = default;
};

// The code in its written form ("ABCD-EFGH"), ignoring blanks, "-" and letter case; none
// for anything else, and for inputs longer than 40 characters.
std::optional<QString> normalizeTvCode(const std::optional<QString>& input);

// A code found in a QR scan or a paste: the whole text, a link's "code" or "c" parameter
// or one of its path segments (last first), or the first "XXXX-XXXX" inside the text.
std::optional<QString> parseTvCodeFromQr(const QString& text);

}  // namespace kx
