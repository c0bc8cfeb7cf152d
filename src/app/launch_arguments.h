// Arguments that a later start of the app on this profile handed to the running one
// (the host's channel "vn.korvanta.app/launch", method "open", a list of texts): the
// first in-app location among them is opened; the window has already come to the front.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kx {

class Router;

inline const QString launchChannelName = QStringLiteral("vn.korvanta.app/launch");

// The first argument that is an in-app location: it starts with one "/" (not "//", an
// address without scheme). None when there is none.
std::optional<QString> launchLocationOf(const QStringList& arguments);

// Answers the host's "open" calls by going to the location on the router of the moment;
// nothing happens while no router is mounted. An empty function removes the handler.
void handleLaunchArguments(std::function<Router*()> router);

}  // namespace kx
