// wia/common/include/qvwia/wia_property.h - reading and writing one WIA item property at a
// time
// A holder keeps one IWiaPropertyStorage reference of an item; each read asks for one
// property by id. A property that is not there is E_INVALIDARG, except to
// ReadOptionalPropertyLong.
#pragma once

#include "win/wia.h"

namespace qvwia {

struct WiaPropertyHolder {
  IWiaPropertyStorage* storage = nullptr;
  WiaPropertyHolder() = default;
  WiaPropertyHolder(const WiaPropertyHolder&) = delete;
  WiaPropertyHolder& operator=(const WiaPropertyHolder&) = delete;
  ~WiaPropertyHolder();
};

/// Releases what \p holder holds and asks \p item for its property storage.
/// E_INVALIDARG for a null item; the item's QueryInterface failure passes through.
HRESULT AttachPropertyStorage(WiaPropertyHolder& holder, IWiaItem2* item);
/// Releases the held storage.
void ReleasePropertyStorage(WiaPropertyHolder& holder);

/// The 32-bit value of property \p id. E_INVALIDARG for a null \p out or a missing
/// property, E_POINTER for an empty holder; other failures of ReadMultiple pass through.
HRESULT ReadPropertyLong(WiaPropertyHolder& holder, PROPID id, LONG* out);
/// As ReadPropertyLong, but a missing property is no error: S_FALSE, \p out untouched.
HRESULT ReadOptionalPropertyLong(WiaPropertyHolder& holder, PROPID id, LONG* out);
/// A GUID property, copied.
HRESULT ReadPropertyGuid(WiaPropertyHolder& holder, PROPID id, GUID* out);
/// A string property as a new BSTR the caller frees; E_OUTOFMEMORY when it cannot be copied.
HRESULT ReadPropertyBstr(WiaPropertyHolder& holder, PROPID id, BSTR* out);

/// Writes \p value (VT_I4) to property \p id, first name id 2. E_POINTER for an empty
/// holder; WriteMultiple's result otherwise.
HRESULT WritePropertyLong(WiaPropertyHolder& holder, PROPID id, LONG value);

}  // namespace qvwia
