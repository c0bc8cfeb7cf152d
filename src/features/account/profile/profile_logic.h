// The display-name rules of the profile page (cleaning, counting, checking), the texts
// for failed saves and avatar uploads, and the initials shown in place of a picture.
#pragma once

#include "data/models/user.h"

#include <QString>

#include <exception>
#include <optional>

namespace kx::profile {

// Invisible characters (control, format, private use, unassigned, line and paragraph
// separators) become spaces, every run of white space one space, both ends trimmed.
QString cleanDisplayName(const QString& text);

// Code points, the combining diacritical marks U+0300 to U+036F left out: a letter
// written with combining marks counts once.
int displayNameLength(const QString& text);

// The error for the text once cleaned, or none.
std::optional<QString> validateDisplayName(const QString& text);

// The trimmed text ending with one full stop.
QString sentence(const QString& text);

// The service's user when it has an id, else the current one renamed to `name`.
AppUser userFromProfile(const AppUser& returned, const AppUser& current, const QString& name);

// Up to two upper-cased graphemes: of the first and last word of the name, of its only
// word, else the first of the fallback (the e-mail address).
QString avatarInitials(const QString& name, const QString& fallback);

// What a failed name save says. Never throws.
QString nameErrorText(std::exception_ptr error);
// What a failed avatar upload says. Never throws.
QString avatarErrorText(std::exception_ptr error);

}  // namespace kx::profile
