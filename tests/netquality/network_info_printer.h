// GoogleTest printer for network information, so that failures show its text form.
#pragma once

#include "core/netquality/network_info.h"

#include <ostream>

namespace kx {

inline void PrintTo(const NetworkInfo& info, std::ostream* out) {
    *out << info.toString().toStdString();
}

}  // namespace kx
