// tests/wia/scanseg/intrface_test.cpp - scanseg's exports and ordinals, DllMain,
// DllGetClassObject, the class factory, the filter's interfaces and the module lock count

#include <gtest/gtest.h>

#include "support/wia_filter_module.h"
#include "win/error.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/resource.h"
#include "win/wia.h"

namespace scanseg_entry_test {

using qvtest::kImageFilterClass;
using qvtest::kSegFilterClass;

using DllMainProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// The base class gets the library, its path and the segmentation filter's class id. The tests work
// through what the fixture inherits: module for raw exports, getClassObject and canUnloadNow for
// the COM entry points, and factory() for a class factory reference that the test has to release.
class ScansegEntryTest : public qvtest::WiaFilterModuleTest {
 protected:
  ScansegEntryTest()
      : WiaFilterModuleTest(QV_SCANSEG_LIBRARY, qvtest::kScansegPath, kSegFilterClass) {}
};

TEST_F(ScansegEntryTest, OrdinalsOneToFiveAreTheFiveExports) {
  // The order matters: names[i - 1] is the export expected at ordinal i, so DllCanUnloadNow is 1
  // and DllUnregisterServer is 5.
  const char* names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllMain", "DllRegisterServer",
                         "DllUnregisterServer"};
  for (WORD i = 1; i <= 5; ++i) {
    FARPROC named = GetProcAddress(module, names[i - 1]);
    // This has to stop the test: a missing name and a missing ordinal both give null and would
    // compare as equal below.
    ASSERT_NE(named, nullptr) << names[i - 1];
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(i)), named) << i;
  }
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(6)), nullptr);
}

TEST_F(ScansegEntryTest, DllMainAnswersTrueToEveryReason) {
  auto dllMain = reinterpret_cast<DllMainProc>(GetProcAddress(module, "DllMain"));
  ASSERT_NE(dllMain, nullptr);
  for (DWORD reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH})
    EXPECT_TRUE(dllMain(module, reason, nullptr)) << reason;
}

TEST_F(ScansegEntryTest, RegistrationWritesNothing) {
  EXPECT_EQ(reinterpret_cast<qvtest::WiaFilterModuleTest::NoArgProc>(
                GetProcAddress(module, "DllRegisterServer"))(),
            S_OK);
  EXPECT_EQ(reinterpret_cast<qvtest::WiaFilterModuleTest::NoArgProc>(
                GetProcAddress(module, "DllUnregisterServer"))(),
            S_OK);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{267CD719-2569-4749-8CAE-517D643CD951}", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
}

TEST_F(ScansegEntryTest, ClassObjectRequests) {
  // A null out pointer is refused before the class id is looked at.
  EXPECT_EQ(getClassObject(kImageFilterClass, IID_IClassFactory, nullptr), E_INVALIDARG);
  EXPECT_EQ(getClassObject(kSegFilterClass, IID_IClassFactory, nullptr), E_INVALIDARG);
  // The pointer starts as a non-null dummy, so finding null afterwards proves that the failing
  // call cleared it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kImageFilterClass, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  // Set again because the call before left it null, which would hide a call that does not write
  // it.
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kSegFilterClass, IID_IWiaSegmentationFilter, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(getClassObject(kSegFilterClass, IID_IUnknown, reinterpret_cast<void**>(&unknown)),
            S_OK);
  IClassFactory* f = factory();
  EXPECT_EQ(static_cast<void*>(f), static_cast<void*>(unknown));  // the one static factory
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  // Two references were handed out, yet both releases answer 1. The static factory's count does
  // not fall to 0 as that of an object freed by its last Release would.
  EXPECT_EQ(f->Release(), 1u);
  EXPECT_EQ(unknown->Release(), 1u);
}

TEST_F(ScansegEntryTest, FactoryMakesFiltersAndCountsLocks) {
  IClassFactory* f = factory();
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(f->CreateInstance(nullptr, IID_IWiaSegmentationFilter, nullptr), E_POINTER);
  // Any non-null outer object asks for aggregation; the factory itself serves as one here and is
  // not used further.
  EXPECT_EQ(f->CreateInstance(reinterpret_cast<IUnknown*>(f), IID_IWiaSegmentationFilter, &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(f->CreateInstance(nullptr, IID_IWiaImageFilter, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(f->Release(), 1u);
  EXPECT_EQ(canUnloadNow(), S_OK);  // the refused object is gone

  f = factory();
  IWiaSegmentationFilter* filter = nullptr;
  ASSERT_EQ(
      f->CreateInstance(nullptr, IID_IWiaSegmentationFilter, reinterpret_cast<void**>(&filter)),
      S_OK);
  // The factory goes first, so that the S_FALSE below can come only from the living filter.
  f->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(filter));
  EXPECT_EQ(filter->QueryInterface(IID_IWiaImageFilter, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(filter->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // The query added a second reference to the same object, so the two releases answer 1 and then
  // 0, and only the second lets the module go.
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  EXPECT_EQ(filter->Release(), 0u);
  EXPECT_EQ(canUnloadNow(), S_OK);

  f = factory();
  EXPECT_EQ(f->LockServer(TRUE), S_OK);
  f->Release();
  // No object and no factory reference is left here, so the lock alone holds the module.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  // The lock belongs to the module and not to the pointer that took it, so a newly fetched factory
  // can undo it.
  f = factory();
  EXPECT_EQ(f->LockServer(FALSE), S_OK);
  f->Release();
}

}  // namespace scanseg_entry_test
