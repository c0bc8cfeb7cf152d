// What the sign-in and account screens say about a failed call: one Vietnamese sentence
// for any error, and waiting times in words.
#pragma once

#include <QString>

#include <exception>

namespace kx {

// The sentence for a failure: the service's own message for most codes, fixed texts for
// throttling, answer locks, bad input and unreadable answers, and a generic sentence for
// anything that is not a service error. Never throws.
QString authErrorText(std::exception_ptr error);
QString authErrorText(const std::exception& error);

// "1 giây" to "59 giây", then whole minutes rounded up ("2 phút"), then hours with the
// rest in minutes ("1 giờ 30 phút"). Below one second counts as one.
QString formatWait(qint64 seconds);

}  // namespace kx
