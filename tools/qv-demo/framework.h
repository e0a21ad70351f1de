// tools/qv-demo/framework.h - the printer framework part of the demo
#pragma once

#include "win/types.h"

namespace demo {

/// Prints what the framework makes of the sample printer. \returns the exit code.
int ShowFramework(HANDLE printer);

}  // namespace demo
