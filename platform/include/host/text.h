// platform/include/host/text.h - the host's code page setting
#pragma once

#include "host/host.h"
#include "win/types.h"

namespace host {

/// Sets the ANSI code page that CP_ACP, GetACP and IsDBCSLeadByte use: 1252 (the reset
/// value) or 932; any other page glibc's iconv knows as "CP<n>" works too.
void setAnsiCodePage(UINT codePage);

}  // namespace host
