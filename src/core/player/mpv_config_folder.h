// libmpv's configuration folder of the app, under its cache: a `fonts` folder with the
// bundled font files, which libass loads for the subtitles, and nothing else. With it as
// libmpv's only configuration folder a person's own libmpv set-up (its settings file,
// scripts, key bindings) never reaches the app's players.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace kx {

// Makes `root` hold only `fonts/` with a copy of each "*.ttf" of `fontSource` (a folder
// or a resource folder); a copy already there with the same size stays. Blocking: call it
// on a worker. Throws std::runtime_error when a file cannot be written.
void prepareMpvConfigFolder(const QString& root, const QString& fontSource = QStringLiteral(":/fonts"));

// The app's folder, made once per process off the UI thread; none when it could not be
// made (the players then read no configuration at all). UI thread.
QCoro::Task<std::optional<QString>> appMpvConfigFolder();

// The options, set before a handle is initialised, that make `folder` libmpv's only
// configuration folder.
QList<QPair<QByteArray, QByteArray>> mpvConfigFolderOptions(const QString& folder);

}  // namespace kx
