// tests/wia/scanuiext/scanuiext_fixture.h - the built scanuiext installed and registered
// ScanuiextTest installs the library with its resources in the system folder, loads it
// (DllMain runs) and binds its exports; the sample scanner and the WIA service "stisvc"
// are there, the clock is stopped and Sleep moves it. Each case ends with the module
// unloadable and nothing of the still-image service left alive.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/module.h"
#include "host/shell.h"
#include "host/sti.h"
#include "host/system.h"
#include "host/winsvc.h"
#include "win/module.h"
#include "win/shlobj.h"

namespace qvtest {

inline constexpr char16_t kScanuiextPath[] = u"C:\\Windows\\System32\\scanuiext.dll";
inline constexpr CLSID kShellExtClass = {
    0x89F68AF6, 0x7025, 0x4D50, {0x8C, 0x01, 0x02, 0x18, 0xA8, 0x8A, 0xB1, 0x0A}};
inline constexpr CLSID kUIExtensionClass = {
    0x2497C501, 0xDF70, 0x48F1, {0xB9, 0x87, 0xC5, 0xD4, 0xE6, 0xCC, 0x07, 0xD5}};
inline constexpr CLSID kDeviceUiClass = {
    0x07C30FDF, 0x9E74, 0x4E50, {0x86, 0xFF, 0xA2, 0xED, 0x9C, 0x52, 0x7C, 0x3E}};
inline constexpr char16_t kSampleScanner[] = u"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000";

class ScanuiextTest : public ::testing::Test {
 protected:
  using GetClassObjectProc = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  using NoArgProc = HRESULT (*)();

  void SetUp() override {
    host::resetAll();
    comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ASSERT_TRUE(host::installLibrary(QV_SCANUIEXT_LIBRARY, kScanuiextPath, QV_SCANUIEXT_RESOURCES));
    module = LoadLibraryW(kScanuiextPath);
    ASSERT_NE(module, nullptr) << host::moduleLoadError();
    getClassObject = proc<GetClassObjectProc>("DllGetClassObject");
    canUnloadNow = proc<NoArgProc>("DllCanUnloadNow");
    registerServer = proc<NoArgProc>("DllRegisterServer");
    unregisterServer = proc<NoArgProc>("DllUnregisterServer");
    ASSERT_TRUE(getClassObject && canUnloadNow && registerServer && unregisterServer);
    host::addSampleScanner();
    host::ServiceScript wia;
    wia.name = u"stisvc";
    wia.states = {SERVICE_RUNNING};
    wia.afterStop = {SERVICE_STOPPED};
    host::addService(wia);
    host::setClock(SYSTEMTIME{2026, 12, 3, 16, 9, 0, 0, 0});
    host::setSleepAdvancesClock(true);
  }

  void TearDown() override {
    if (module != nullptr) {
      EXPECT_EQ(canUnloadNow(), S_OK);
      EXPECT_EQ(host::stiObjectsAlive(), 0);
      FreeLibrary(module);
    }
    if (comStarted) CoUninitialize();
  }

  template <typename F>
  F proc(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }

  /// A new object of \p clsid asked for \p riid (null on failure).
  template <typename I>
  I* create(const CLSID& clsid, REFIID riid) {
    IClassFactory* factory = nullptr;
    if (FAILED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
      return nullptr;
    I* object = nullptr;
    factory->CreateInstance(nullptr, riid, reinterpret_cast<void**>(&object));
    factory->Release();
    return object;
  }

  /// The sample scanner's property sheet as the shell opens it (the library registered).
  host::ShellSheetResult openSheet() {
    EXPECT_EQ(registerServer(), S_OK);
    host::ShellSheetRequest request;
    request.deviceClass = kDeviceUiClass;
    request.itemNames = {kSampleScanner};
    request.caption = u"TV M318t for RV TQ7140 Properties";
    return host::openDeviceProperties(request);
  }

  std::u16string deviceString(std::u16string_view name) {
    auto v = host::stiDeviceValue(kSampleScanner, name);
    if (!v || v->data.size() < 2) return {};
    std::u16string s(v->data.size() / 2, u'\0');
    std::memcpy(s.data(), v->data.data(), s.size() * 2);
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
  }

  bool comStarted = false;
  HMODULE module = nullptr;
  GetClassObjectProc getClassObject = nullptr;
  NoArgProc canUnloadNow = nullptr, registerServer = nullptr, unregisterServer = nullptr;
};

}  // namespace qvtest
