// The short Vietnamese text of a byte count, in decimal units with a decimal comma.
#pragma once

#include <QString>

#include <cstdint>

namespace kx {

// "512 B", "2 KB", "3 MB", "1,5 GB", "12 GB". The unit is chosen first and the number
// rounded after (halves away from zero), so 999,600 bytes read "1000 KB".
QString formatBytesVi(std::int64_t bytes);

}  // namespace kx
