// wia/common/src/wia_property.cpp - the property helpers of the WIA filters

#include "qvwia/wia_property.h"

namespace qvwia {
namespace {

// Reads and writes single WIA item properties through the IWiaPropertyStorage kept in a
// WiaPropertyHolder. AttachPropertyStorage has to succeed first; without a storage, reads and
// writes fail. A read fetches a PROPVARIANT, copies the wanted value out and clears the variant
// before returning. The optional read passes S_FALSE on for a missing property, while the others
// turn it into E_INVALIDARG.
PROPSPEC PropertySpec(PROPID id) {
  PROPSPEC spec{};
  spec.ulKind = PRSPEC_PROPID;
  spec.propid = id;
  return spec;
}

// One ReadMultiple of \p id, S_FALSE for a missing property; the value is left in \p value
// (clear it).
HRESULT ReadOneOptionalProperty(WiaPropertyHolder& holder, PROPID id, PROPVARIANT& value) {
  // Initialised before the null check, so callers can clear the variant on every path, E_POINTER
  // included.
  PropVariantInit(&value);
  if (holder.storage == nullptr) return E_POINTER;
  const PROPSPEC spec = PropertySpec(id);
  return holder.storage->ReadMultiple(1, &spec, &value);
}

HRESULT ReadOneProperty(WiaPropertyHolder& holder, PROPID id, PROPVARIANT& value) {
  const HRESULT hr = ReadOneOptionalProperty(holder, id, value);
  // SUCCEEDED accepts S_FALSE, so a required property that is missing has to become a real error
  // code.
  return hr == S_FALSE ? E_INVALIDARG : hr;
}

}  // namespace

WiaPropertyHolder::~WiaPropertyHolder() { ReleasePropertyStorage(*this); }

HRESULT AttachPropertyStorage(WiaPropertyHolder& holder, IWiaItem2* item) {
  // The old reference goes first, so attaching again leaks nothing and a null item leaves the
  // holder empty.
  ReleasePropertyStorage(holder);
  if (item == nullptr) return E_INVALIDARG;
  return item->QueryInterface(IID_IWiaPropertyStorage, reinterpret_cast<void**>(&holder.storage));
}

void ReleasePropertyStorage(WiaPropertyHolder& holder) {
  if (holder.storage != nullptr) holder.storage->Release();
  holder.storage = nullptr;
}

HRESULT ReadPropertyLong(WiaPropertyHolder& holder, PROPID id, LONG* out) {
  const HRESULT hr = ReadOptionalPropertyLong(holder, id, out);
  return hr == S_FALSE ? E_INVALIDARG : hr;
}

HRESULT ReadOptionalPropertyLong(WiaPropertyHolder& holder, PROPID id, LONG* out) {
  if (out == nullptr) return E_INVALIDARG;
  PROPVARIANT value;
  const HRESULT hr = ReadOneOptionalProperty(holder, id, value);
  // A missing property leaves the caller's value as it was, so a default set beforehand survives.
  if (hr == S_OK) *out = value.lVal;
  PropVariantClear(&value);
  return hr;
}

HRESULT WritePropertyLong(WiaPropertyHolder& holder, PROPID id, LONG value) {
  if (holder.storage == nullptr) return E_POINTER;
  const PROPSPEC spec = PropertySpec(id);
  PROPVARIANT v;
  PropVariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return holder.storage->WriteMultiple(1, &spec, &v, 2);
}

HRESULT ReadPropertyGuid(WiaPropertyHolder& holder, PROPID id, GUID* out) {
  if (out == nullptr) return E_INVALIDARG;
  PROPVARIANT value;
  HRESULT hr = ReadOneProperty(holder, id, value);
  if (hr == S_OK) {
    // A value of another type holds no GUID to copy.
    if (value.vt == VT_CLSID && value.puuid != nullptr)
      *out = *value.puuid;
    else
      hr = E_INVALIDARG;
  }
  PropVariantClear(&value);
  return hr;
}

// The caller gets its own BSTR, to be freed with SysFreeString; a failed read or another type
// leaves out untouched.
HRESULT ReadPropertyBstr(WiaPropertyHolder& holder, PROPID id, BSTR* out) {
  if (out == nullptr) return E_INVALIDARG;
  PROPVARIANT value;
  HRESULT hr = ReadOneProperty(holder, id, value);
  if (hr == S_OK) {
    if (value.vt == VT_BSTR || value.vt == VT_LPWSTR) {
      const WCHAR* text = value.vt == VT_BSTR ? value.bstrVal : value.pwszVal;
      *out = SysAllocString(text != nullptr ? text : u"");
      // Null text was replaced above, so a null result here means the allocation failed.
      if (*out == nullptr) hr = E_OUTOFMEMORY;
    } else {
      hr = E_INVALIDARG;
    }
  }
  PropVariantClear(&value);
  return hr;
}

}  // namespace qvwia
