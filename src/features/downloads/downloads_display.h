// Texts the downloads screens show for download records; plain functions of their
// arguments. Sizes count in powers of 1024.
#pragma once

#include <QString>

namespace kx {

// "0 GB" below one byte; whole GB from 100 GB; GB with one decimal comma ("1,5 GB")
// from 1 GB; whole MB from 1 MB; else whole KB, at least 1.
QString formatSize(qint64 bytes);

}  // namespace kx
