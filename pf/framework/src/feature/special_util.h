// pf/framework/src/feature/special_util.h - helpers of the specialised features
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class IDeviceModelMgr;

/// Whether \p attribute is "DefaultOption", the one attribute computed defaults answer.
bool IsDefaultOptionAttribute(const char* attribute);

/// Answers \p text as narrow text: type 5, the size with its terminator; S_OK. \p text
/// must outlive the answer.
HRESULT AnswerText(const std::string& text, DWORD* type, const BYTE** value, DWORD* size);

/// Whether \p feature's current option reads and is exactly \p value.
bool CurrentOptionIs(IDeviceModelMgr* manager, const char* feature, const char* value);

/// The pre-configured default of \p feature on the manager's printer, else its enforced
/// option. \returns false when neither is stored.
bool PreConfiguredOption(IDeviceModelMgr* manager, const std::string& feature, std::string* option);

}  // namespace Qvpf
