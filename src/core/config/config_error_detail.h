// Texts that explain why no configuration could be loaded: for the diagnostic console
// and for the detail a user can copy from the configuration error page.
#pragma once

#include <QString>

#include <exception>

namespace kx {

// One line per attempted address ("<host><path>: <why>"), in the order tried;
// "Không có địa chỉ nào để thử." when nothing could be tried. Any other error: as
// describeLoadError. Never fails.
QString configErrorDetail(const std::exception_ptr& error);

// An HTTP failure as "HttpFailure (<kind>) · HTTP <status> · <message> · <cause>"
// (the parts that exist); any other error by its text form.
QString describeLoadError(const std::exception_ptr& error);

// Prints "Tải cấu hình lỗi: " + the detail to the console, at most once in a while.
void logConfigLoadError(const std::exception_ptr& error);

}  // namespace kx
