// platform/src/xml/msxml_objects.h - the MSXML objects that core helpers make
#pragma once

#include "win/com.h"

namespace qv::xml {

/// CreateInstanceOfMSXMLObject of the core helpers: the namespace manager
/// (CLSID_MXNamespaceManager60, in-process). CLASS_E_NOAGGREGATION for an outer object,
/// REGDB_E_CLASSNOTREG for another class (or every class while host::refuseMsxmlObjects).
HRESULT createMsxmlObject(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* ppv);

}  // namespace qv::xml
