// twain/include/qvtwain/twain_names.h - names of the TWAIN constants for the trace
#pragma once

#include "win/twain.h"

#include <string>

/// The standard's constant name, or the value in decimal when it has none.
std::string DatName(TW_UINT16 dat);
std::string DgName(TW_UINT32 dg);
std::string MsgName(TW_UINT16 msg);
std::string ReturnCodeName(TW_UINT16 rc);
std::string ConditionCodeName(TW_UINT16 cc);
/// The standard's name of one of the 126 capabilities the trace knows, else "%d (0x%04X)".
std::string CapabilityName(TW_UINT16 cap);
