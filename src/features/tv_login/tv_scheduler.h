// The TV screens' clock and timers now live with the other async helpers; this header
// stays for the code that names it here.
#pragma once

#include "platform/async/tv_scheduler.h"
