// platform/src/spooler/spooler_state.h - what the spooler's files share
#pragma once

#include "host/spooler.h"

#include <vector>

namespace qv {

/// The 118 predefined forms (predefined_forms.cpp).
const std::vector<host::Form>& predefinedFormTable();

}  // namespace qv
