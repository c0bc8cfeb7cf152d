// Writing a whole file at once: through a temporary file renamed into place, so the
// target holds either the old contents or the new ones, never a part. Blocking; callers
// run it on a worker.
#pragma once

#include <QByteArray>
#include <QString>

namespace kx {

// Replaces the file's contents; throws std::runtime_error (the file's error text) and
// leaves the file as it was when anything fails.
void writeWhole(const QString& path, const QByteArray& bytes);

}  // namespace kx
