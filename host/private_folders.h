// The app's own folders (its data and its cache) are the user's alone: made readable by
// the user only when they are created. Folders that exist keep their mode.
#pragma once

#include <QString>

namespace korvanta_host {

// Creates the folder and the missing ones above it with mode 0700.
void makePrivateFolder(const QString& folder);

}  // namespace korvanta_host
