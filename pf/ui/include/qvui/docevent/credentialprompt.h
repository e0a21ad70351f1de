// pf/ui/include/qvui/docevent/credentialprompt.h - the accounting tool's credential prompt
// The accounting tool of the device's software set prompts for user id, password and
// account id through its in-process COM component; the plug-in tells it the input rules
// of each field and takes the three values back into a credential result. The clear
// password, the answer and what was taken from it are wiped after use and never logged.
#pragma once

#include "qvui/docevent/docevent.h"
#include "win/com.h"
#include "win/types.h"

#include <cstdint>

namespace Qvps {
class CMultiSzA;
}

namespace Qvpf {

/// The component's interface as the plug-in calls it: three methods after IUnknown's, in
/// slots 4, 6 and 7; slot 5 is not called.
struct IQvAccountingPrompt : IUnknown {
  virtual HRESULT SetPromptValue(int32_t value) = 0;
  virtual HRESULT Reserved() = 0;
  /// \returns 0 when the rules were taken.
  virtual HRESULT SetFieldRule(const char* field, const char* rules) = 0;
  /// \returns 0 confirmed, 1 cancelled, anything else a failure.
  virtual HRESULT Prompt(HWND owner, const char* firstField, char* answer, uint32_t size) = 0;

 protected:
  ~IQvAccountingPrompt() = default;
};

/// Rule flags of a field.
inline constexpr uint32_t kRuleDoubleByte = 0x01;
inline constexpr uint32_t kRuleAscii = 0x02;
inline constexpr uint32_t kRuleHighByte = 0x04;
inline constexpr uint32_t kRuleDigits = 0x08;
inline constexpr uint32_t kRuleNotEmpty = 0x20;

/// The size of the prompt's answer buffer in bytes.
inline constexpr uint32_t kCredentialAnswerSize = 1024;
/// The printer library's string whose decimal value the prompt is given.
inline constexpr UINT kPromptValueStringId = 8308;

struct CredentialRequest {
  uint8_t scramble = 0;  ///< the password goes into its slot scrambled
  DocEventCredentials* result = nullptr;
  IQvAccountingPrompt* component = nullptr;  ///< while the prompt runs
};

/// The input rules of one field: the code range of the first of the flags 0x01, 0x04,
/// 0x02, 0x08 that is set, "ValidLength=<min>-<max>", "NullValid=False" with 0x20 else
/// "NullValid=True". \returns false when they do not fit \p rules.
bool BuildFieldRules(uint32_t flags, uint32_t minimum, uint32_t maximum, Qvps::CMultiSzA& rules);

/// The prompt on a thread of its own with its own COM, waited for without a time limit (a
/// user answers it). \p unused is not read. \returns whether the values were taken;
/// \p cancelled is set when the user cancelled.
bool RunCredentialPrompt(CredentialRequest& request, void* unused, bool& cancelled);

/// The prompt's steps over \p request's component: the prompt value, the three rules,
/// the prompt with \p owner, the answer into the result. \returns RunCredentialPrompt's.
bool RunPromptSteps(CredentialRequest& request, HWND owner, bool& cancelled);

/// The answer of \p size bytes into \p request's slots: each value only when it fits; the
/// answer is terminated inside \p size first. The password is scrambled with the request's
/// flag. \returns false only when \p answer is null.
bool TakeCredentialAnswer(const char* answer, uint32_t size, CredentialRequest& request);

}  // namespace Qvpf
