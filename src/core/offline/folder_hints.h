// Hints for the desktop folder chooser, and the ones of this build.
#pragma once

#include <QString>

#include <optional>

namespace kx {

// Nothing is hinted yet: the chooser starts from the saved download folder.
struct FolderHints {
    bool operator==(const FolderHints&) const = default;
};

// The user's Movies folder under HOME (trimmed, trailing "/" dropped but a lone "/"
// kept), or nothing when HOME is unset or empty.
std::optional<QString> macMoviesDir();

// The hints of this build, worked out once at start-up; reads only HOME.
FolderHints macFolderHints();

}  // namespace kx
