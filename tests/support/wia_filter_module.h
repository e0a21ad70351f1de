// tests/support/wia_filter_module.h - the WIA filter libraries loaded as the WIA service
// loads them
// WiaFilterModuleTest installs a built filter library under its Windows path, loads it and
// binds DllGetClassObject and DllCanUnloadNow; each case starts and must end with the
// module unloadable. WiaSegmentationServiceTest gives the WIA service with the segmentation
// filter loaded and the sample flatbed item.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/module.h"
#include "host/wia.h"
#include "win/module.h"

namespace qvtest {

inline constexpr CLSID kImageFilterClass = {
    0x4171EC10, 0xED95, 0x4EA6, {0xB9, 0xBA, 0xA1, 0xA7, 0x3A, 0x05, 0x7A, 0x5D}};
inline constexpr CLSID kSegFilterClass = {
    0x267CD719, 0x2569, 0x4749, {0x8C, 0xAE, 0x51, 0x7D, 0x64, 0x3C, 0xD9, 0x51}};
inline constexpr char16_t kScanfiltPath[] = u"C:\\Windows\\System32\\scanfilt.dll";
inline constexpr char16_t kScansegPath[] = u"C:\\Windows\\System32\\scanseg.dll";

class WiaFilterModuleTest : public ::testing::Test {
 protected:
  using GetClassObjectProc = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  using NoArgProc = HRESULT (*)();

  /// \p library (the built file) as \p path, whose class is \p clsid.
  WiaFilterModuleTest(const char* library, const char16_t* path, const CLSID& clsid)
      : library_(library), path_(path), clsid_(clsid) {}

  void SetUp() override {
    host::resetAll();
    ASSERT_TRUE(host::installLibrary(library_, path_));
    module = LoadLibraryW(path_.c_str());
    ASSERT_NE(module, nullptr) << host::moduleLoadError();
    getClassObject =
        reinterpret_cast<GetClassObjectProc>(GetProcAddress(module, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<NoArgProc>(GetProcAddress(module, "DllCanUnloadNow"));
    ASSERT_TRUE(getClassObject && canUnloadNow);
    ASSERT_EQ(canUnloadNow(), S_OK);
  }
  void TearDown() override {
    if (module == nullptr) return;
    EXPECT_EQ(canUnloadNow(), S_OK);
    FreeLibrary(module);
  }
  /// The module's class factory (one reference).
  IClassFactory* factory() {
    IClassFactory* f = nullptr;
    EXPECT_EQ(getClassObject(clsid_, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
    return f;
  }

  HMODULE module = nullptr;
  GetClassObjectProc getClassObject = nullptr;
  NoArgProc canUnloadNow = nullptr;

 private:
  std::string library_;
  std::u16string path_;
  CLSID clsid_;
};

class WiaSegmentationServiceTest : public ::testing::Test {
 protected:
  /// \p library is the built scanseg.
  explicit WiaSegmentationServiceTest(const char* library) : library_(library) {}

  void SetUp() override {
    host::resetAll();
    ASSERT_TRUE(host::installLibrary(library_, kScansegPath));
    service = std::make_unique<host::WiaService>();
    ASSERT_EQ(service->loadSegmentationFilter(kScansegPath, kSegFilterClass), S_OK)
        << host::moduleLoadError();
    flatbed = service->addItem(u"Flatbed", WIA_CATEGORY_FLATBED);
  }
  void TearDown() override {
    if (service == nullptr) return;
    EXPECT_EQ(service->unloadFilter(), S_OK);  // DllCanUnloadNow after the last release
    service.reset();
  }

  std::unique_ptr<host::WiaService> service;
  std::u16string flatbed;

 private:
  std::string library_;
};

}  // namespace qvtest
