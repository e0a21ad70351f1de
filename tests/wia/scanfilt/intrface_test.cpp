// tests/wia/scanfilt/intrface_test.cpp - scanfilt's exports and ordinals, DllGetClassObject,
// the class factory and the module lock count

#include <gtest/gtest.h>

#include "support/wia_filter_module.h"
#include "win/error.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/resource.h"
#include "win/wia.h"

namespace scanfilt_entry_test {

using qvtest::kImageFilterClass;
using qvtest::kSegFilterClass;

// The base fixture gets the library, its path and the class id, and supplies the module handle and
// the helpers that the tests call: getClassObject(), factory() and canUnloadNow().
class ScanfiltEntryTest : public qvtest::WiaFilterModuleTest {
 protected:
  ScanfiltEntryTest()
      : WiaFilterModuleTest(QV_SCANFILT_LIBRARY, qvtest::kScanfiltPath, kImageFilterClass) {}
};

TEST_F(ScanfiltEntryTest, OrdinalsOneToFourAreTheFourExports) {
  const char* names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                         "DllUnregisterServer"};
  // Ordinals count from 1 and the array from 0, so ordinal 2 has to be names[1],
  // DllGetClassObject. Callers that import by number depend on this order.
  for (WORD i = 1; i <= 4; ++i) {
    FARPROC named = GetProcAddress(module, names[i - 1]);
    ASSERT_NE(named, nullptr) << names[i - 1];
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(i)), named) << i;
  }
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(5)), nullptr);
  EXPECT_EQ(GetProcAddress(module, "DllMain"), nullptr);
}

TEST_F(ScanfiltEntryTest, RegistrationWritesNothing) {
  EXPECT_EQ(reinterpret_cast<NoArgProc>(GetProcAddress(module, "DllRegisterServer"))(), S_OK);
  EXPECT_EQ(reinterpret_cast<NoArgProc>(GetProcAddress(module, "DllUnregisterServer"))(), S_OK);
  HKEY key = nullptr;
  // Both calls report success, yet no key for the class exists afterwards.
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{4171EC10-ED95-4EA6-B9BA-A1A73A057A5D}", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
}

TEST_F(ScanfiltEntryTest, ClassObjectRequests) {
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kSegFilterClass, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(getClassObject(kImageFilterClass, IID_IClassFactory, nullptr), E_POINTER);
  // With both arguments wrong the class is reported, so the class id is checked before the output
  // pointer.
  EXPECT_EQ(getClassObject(kSegFilterClass, IID_IClassFactory, nullptr), CLASS_E_CLASSNOTAVAILABLE);
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kImageFilterClass, IID_IWiaImageFilter, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(getClassObject(kImageFilterClass, IID_IUnknown, reinterpret_cast<void**>(&unknown)),
            S_OK);
  IClassFactory* f = factory();
  EXPECT_EQ(static_cast<void*>(f), static_cast<void*>(unknown));  // the one static factory
  // References to the factory count as use of the module, even though the factory is static.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  // Both releases return 1, the last one included: the static factory is never destroyed, so this
  // value does not tell how many references are left.
  EXPECT_EQ(f->Release(), 1u);
  EXPECT_EQ(unknown->Release(), 1u);
}

TEST_F(ScanfiltEntryTest, FactoryMakesFiltersAndCountsLocks) {
  IClassFactory* f = factory();
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(f->CreateInstance(nullptr, IID_IWiaImageFilter, nullptr), E_POINTER);
  EXPECT_EQ(f->CreateInstance(reinterpret_cast<IUnknown*>(f), IID_IWiaImageFilter, &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(f->CreateInstance(nullptr, IID_IStream, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  IWiaImageFilter* filter = nullptr;
  ASSERT_EQ(f->CreateInstance(nullptr, IID_IWiaImageFilter, reinterpret_cast<void**>(&filter)),
            S_OK);
  IWiaTransferCallback* cb = nullptr;
  // The factory can hand out a new filter through either interface; this is a second object, not
  // the first one again.
  ASSERT_EQ(f->CreateInstance(nullptr, IID_IWiaTransferCallback, reinterpret_cast<void**>(&cb)),
            S_OK);
  // With the factory released, only the two filters keep the module in use. One going is not
  // enough; the module is free after the second.
  f->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE);  // two filters
  EXPECT_EQ(filter->Release(), 0u);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  EXPECT_EQ(cb->Release(), 0u);
  EXPECT_EQ(canUnloadNow(), S_OK);

  f = factory();
  // The lock outlasts the factory reference through which it was taken, and takes a matching
  // LockServer(FALSE) to undo.
  EXPECT_EQ(f->LockServer(TRUE), S_OK);
  f->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  f = factory();
  EXPECT_EQ(f->LockServer(FALSE), S_OK);
  f->Release();
}

}  // namespace scanfilt_entry_test
