// wia/scanuiext/include/scanuiext/registrar.h - registration scripts
// The script language of the ATL registrar: root keys (HKCR, HKCU, HKLM and their long
// names) holding keys in braces; a key may be marked ForceRemove (deleted with everything
// below it before it is written) or NoRemove (never deleted on unregistration), may have a
// default value ("= s 'text'") and named values ("val Name = s 'text'", "d 'n'" for a
// DWORD). Texts are in single quotes ('' is one quote); "%NAME%" is replaced from the
// replacement list ("%%" is a percent sign). A script is parsed whole before anything is
// written, so a wrong script writes nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/registry.h"

namespace scanuiext {

struct RegScriptValue {
  std::u16string name;  ///< empty: the key's default value
  bool dword = false;
  std::u16string text;
  DWORD number = 0;
};

struct RegScriptKey {
  std::u16string name;
  bool forceRemove = false;
  bool noRemove = false;
  std::vector<RegScriptValue> values;
  std::vector<RegScriptKey> keys;
};

struct RegScript {
  std::vector<std::pair<HKEY, RegScriptKey>> roots;  ///< a root's key name is empty
};

using Replacements = std::vector<std::pair<std::u16string, std::u16string>>;

/// Parses \p script (UTF-16), replacing the %NAME% texts. \returns nothing, with \p error
/// saying why, for a script that is not whole and well-formed or names an unknown text.
std::optional<RegScript> ParseRegScript(std::u16string_view script,
                                        const Replacements& replacements,
                                        std::string* error = nullptr);

/// Writes \p script. \returns S_OK or the first registry failure as an HRESULT.
HRESULT ApplyRegScript(const RegScript& script);
/// Removes what \p script wrote: values, keys not marked NoRemove once nothing is left in
/// them, ForceRemove keys with all below them. Missing keys are no failure.
HRESULT UndoRegScript(const RegScript& script);

/// Reads the REGISTRY resource \p id of \p module (UTF-8 or UTF-16 text) and applies or
/// undoes it, with "%MODULE%" the module's full path.
HRESULT UpdateRegistryFromResource(HINSTANCE module, UINT id, BOOL registering);

}  // namespace scanuiext
