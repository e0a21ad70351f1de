// tests/pf/support/render_plugin.h - the built rendering plug-in as the core would use it
#pragma once

#include "host/printhost.h"
#include "host/sample_device.h"
#include "win/error.h"
#include "win/module.h"
#include "win/printoem.h"

#include <gtest/gtest.h>

#include <memory>

namespace pftest {

using RenderGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

/// A rendering object made through \p module's DllGetClassObject and its factory; null
/// when either refuses.
inline IPrintOemUni3* createRenderObject(HMODULE module) {
  auto get = reinterpret_cast<RenderGetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  IClassFactory* factory = nullptr;
  if (get == nullptr ||
      get(CLSID_OEMRENDER, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
    return nullptr;
  IPrintOemUni3* object = nullptr;
  factory->CreateInstance(nullptr, IID_IPrintOemUni3, reinterpret_cast<void**>(&object));
  factory->Release();
  return object;
}

/// A print host over the sample printer, opened (a failure fails the test).
inline std::unique_ptr<host::PrintHost> openSampleHost() {
  host::PrintHostOptions o;
  o.printer = host::kSamplePrinterName;
  auto h = std::make_unique<host::PrintHost>(o);
  EXPECT_TRUE(h->open()) << h->lastError();
  return h;
}

}  // namespace pftest
