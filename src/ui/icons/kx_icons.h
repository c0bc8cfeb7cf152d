// The kit's one set of line pictograms, each an SVG document held as text. Every icon
// but `play` is an outline stroked in `currentColor` on a 24-unit grid; the colour is
// applied when drawing (KxIcon tints whatever the document draws).
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kx {

// The opening tag of an outline icon, its body, then "</svg>". The stroke width is
// written with a fractional part ("2.0", "2.5"); the cap and join attributes appear
// only when asked for.
QString strokeSvg(QStringView body, bool roundCaps = true, bool roundJoins = false, double width = 2);

// Each member is composed on first use and shared for the life of the process.
namespace KxIcons {
const QString& alert();
const QString& back();
const QString& bell();
const QString& book();
const QString& calendar();
const QString& card();
const QString& chart();
const QString& check();
const QString& chevronRight();
const QString& close();
const QString& comment();
const QString& crown();
const QString& download();
const QString& eye();
const QString& eyeOff();
const QString& film();
const QString& fullscreen();
const QString& gem();
const QString& grid();
const QString& heart();
const QString& handHeart();
const QString& history();
const QString& home();
const QString& inbox();
const QString& lock();
const QString& openExternal();
const QString& phone();
const QString& play();
const QString& qr();
const QString& refresh();
const QString& search();
const QString& settings();
const QString& shield();
const QString& signal();
const QString& spinner();
const QString& thumbUp();
const QString& user();
const QString& wifiOff();
const QString& kxScreen();
const QString& trophy();

// The names of the set, in the order above.
const QStringList& names();
// The text of the icon called `name`; empty for a name outside the set.
QString byName(QStringView name);
}  // namespace KxIcons

// The three pictograms of the sign-in screens, drawn like the kit's set.
namespace AuthIcons {
const QString& lockKey();      // a padlock with a keyhole
const QString& chevronDown();  // the question picker's arrow
const QString& devices();      // a screen and a phone side by side
}  // namespace AuthIcons

// The pagers' first-page and last-page marks: a double chevron each way.
namespace PageIcons {
const QString& first();
const QString& last();
}  // namespace PageIcons

}  // namespace kx
