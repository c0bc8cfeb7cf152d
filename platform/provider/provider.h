// The reactive provider container, in one include.
#pragma once

#include "platform/provider/async_value.h"
#include "platform/provider/provider_container.h"
#include "platform/provider/providers.h"
#include "platform/provider/ref.h"
