// pf/framework/src/papersize/derived_util.h - what the features derived from "PaperSize"
// share: its option lists and answers through the manager, the custom-page limits, kept
// UI strings and typed answers
#pragma once

#include "qvpf/papersize_derived.h"
#include "win/types.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

inline constexpr char kPaperSizeFeature[] = "PaperSize";
inline constexpr char kSpecifySize[] = "SpecifySize";

/// Standard sizes (filtered by "@CM_PaperSize"), the custom size, common and local forms.
inline constexpr DWORD kPaperSelectSizesAndForms =
    kPaperSelectFixed | kPaperSelectCustom | kPaperSelectCommon | kPaperSelectLocal;

/// The options of "PaperSize" under \p flags, copied. \returns false when the list cannot
/// be had.
bool GetPaperSizeOptions(IDeviceModelMgr* manager, DWORD flags, std::vector<std::string>* names);

/// The option names the macro \p macro yields, evaluated for \p feature (empty: none).
/// \returns false when it cannot be evaluated.
bool EvaluateMacroOptions(IDeviceModelMgr* manager, const std::string& macro,
                          const std::string& feature, std::vector<std::string>* names);

/// Whether the texts \p a and \p b are the same.
inline bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

/// Whether \p names holds \p name exactly.
bool HoldsName(const std::vector<std::string>& names, const std::string& name);

/// The attribute of \p option of "PaperSize"; "DisplayName" is asked as "DisplayNameBase"
/// when \p baseDisplayName.
HRESULT AskPaperSize(IDeviceModelMgr* manager, const char* option, const char* attribute,
                     bool baseDisplayName, DWORD* type, const BYTE** value, DWORD* size);

/// \p extent from a "PaperDimension" answer (two 32-bit integers). \returns false for a
/// failed or short answer.
bool ExtentOf(HRESULT answered, const BYTE* value, DWORD size, PaperExtent* extent);

/// The "PaperDimension" of \p option of "PaperSize". \returns false when it cannot be had.
bool GetPaperSizeDimension(IDeviceModelMgr* manager, const char* option, PaperExtent* extent);

/// The options of "PaperSize" under \p flags whose "PaperDimension" lies within the
/// custom-page limits, inclusive, appended to \p names. \returns false when the list or
/// the limits cannot be had.
bool AppendFormsWithinLimits(IDeviceModelMgr* manager, DWORD flags,
                             std::vector<std::string>* names);

/// \p list becomes copies of \p names kept in \p texts (cleared first).
void SetOptionList(const std::vector<std::string>& names, COptionTexts* texts,
                   std::vector<const char*>* list);

/// UI string \p id of the description's string libraries, read into \p cache once.
/// \returns false while it cannot be read.
bool GetCachedUiString(CDeviceDescription_PlugIn* description, UINT id, std::u16string* cache);

/// Typed answers pointing at the caller's storage.
HRESULT AnswerWideText(const std::u16string& text, DWORD* type, const BYTE** value, DWORD* size);
HRESULT AnswerNarrowText(const char* text, DWORD* type, const BYTE** value, DWORD* size);
HRESULT AnswerSize(const PaperExtent& extent, DWORD* type, const BYTE** value, DWORD* size);

}  // namespace Qvpf
