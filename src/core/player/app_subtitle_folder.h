// The private folder where the subtitle styler writes its copies: only this user may
// read or change it, so nobody else can plant or swap a file the player will load.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace kx {

// "$XDG_RUNTIME_DIR/korvanta-sub", else the app's cache folder + "/korvanta-sub".
QString appSubtitleFolderPath();

// Blocking: call it off the UI thread. Creates the folder (0700) when missing, refuses a
// linked folder, one owned by another user or one that others may enter, writes
// `content` to a new file `fileName` in it (never through a link, never over a file),
// then keeps the two newest copies, the new one and `sparedPaths`. Gives the file's path,
// or an empty text when refused or failed.
QString writeAppSubtitleCopy(const QString& folder, const QString& fileName, const QByteArray& content,
                             const QSet<QString>& sparedPaths);

}  // namespace kx
