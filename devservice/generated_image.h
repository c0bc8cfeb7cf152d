// Pictures the stand-in service makes itself for posters, banners and thumbnails: a PNG
// of a sky gradient, a sun and two hill lines, coloured by the name it is made for.
#pragma once

#include <QByteArray>
#include <QString>

namespace devservice {

// The same name and size always give the same picture.
QByteArray generatedPng(const QString& name, int width, int height);

}  // namespace devservice
