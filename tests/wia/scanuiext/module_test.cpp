// tests/wia/scanuiext/module_test.cpp - scanuiext's exports, class objects, aggregation and
// registration

#include "scanuiext_fixture.h"

#include "host/registry.h"
#include "win/resource.h"
#include "win/wiadevmgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvtest::kShellExtClass;
using qvtest::kUIExtensionClass;

// Exercises the library from outside, through its four exports: ordinals, class factories, module
// lifetime, aggregation and registry entries. The lifetime tests share one measure,
// DllCanUnloadNow, which must answer S_FALSE while a factory, object or server lock is out and
// S_OK once the last is given back. The registration tests call DllRegisterServer and
// DllUnregisterServer and then read the simulated HKEY_CLASSES_ROOT, where dumpKey and registered
// turn the affected keys into text lines that compare as one list.
class ScanuiextModuleTest : public qvtest::ScanuiextTest {};

TEST_F(ScanuiextModuleTest, NumbersItsFourExportsAndNotDllMain) {
  const char* names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                         "DllUnregisterServer"};
  // Ordinals start at 1 and the array at 0, so ordinal 2 is compared with names[1],
  // DllGetClassObject; MAKEINTRESOURCEA passes the number where a name would go.
  for (WORD n = 1; n <= 4; ++n)
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(n)), GetProcAddress(module, names[n - 1]))
        << n;
  EXPECT_NE(GetProcAddress(module, "DllMain"), nullptr);
  // DllMain is found by name above, but no fifth ordinal leads to it.
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(5)), nullptr);
}

TEST_F(ScanuiextModuleTest, ServesBothClassesAndRefusesOthers) {
  for (const CLSID* clsid : {&kShellExtClass, &kUIExtensionClass}) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClassObject(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE);  // a factory reference out
    IClassFactory* again = nullptr;
    // Asks for a different interface on purpose: equal addresses show that both requests reach the
    // same factory object.
    ASSERT_EQ(getClassObject(*clsid, IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, factory);  // cached by the module
    again->Release();
    factory->Release();
    // The factory cached by the module must not count as a reference, or the library could never
    // unload.
    EXPECT_EQ(canUnloadNow(), S_OK);
  }
  // Starts as a non-null value so that the later null check proves the refused call cleared it.
  void* out = reinterpret_cast<void*>(1);
  const CLSID segFilter = {
      0x267CD719, 0x2569, 0x4749, {0x8C, 0xAE, 0x51, 0x7D, 0x64, 0x3C, 0xD9, 0x51}};
  EXPECT_EQ(getClassObject(segFilter, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(getClassObject(kShellExtClass, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ScanuiextModuleTest, LockServerHoldsTheModule) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(kShellExtClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  // With the factory reference gone, the lock alone keeps the module loaded.
  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  ASSERT_EQ(getClassObject(kShellExtClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  // The lock belongs to the module, so it can be undone through a factory pointer fetched after
  // the first was released.
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(ScanuiextModuleTest, ObjectsAnswerTheirInterfacesAndLockTheModule) {
  IShellExtInit* init = create<IShellExtInit>(kShellExtClass, IID_IShellExtInit);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  IContextMenu* menu = nullptr;
  IShellPropSheetExt* sheet = nullptr;
  IWiaUIExtension* wrong = nullptr;
  ASSERT_EQ(init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
  ASSERT_EQ(init->QueryInterface(IID_IShellPropSheetExt, reinterpret_cast<void**>(&sheet)), S_OK);
  EXPECT_EQ(init->QueryInterface(IID_IWiaUIExtension, reinterpret_cast<void**>(&wrong)),
            E_NOINTERFACE);
  // The object offers both interfaces, yet the three menu methods and ReplacePage answer
  // E_NOTIMPL; of the two interfaces' own methods, AddPages is the one that does work.
  EXPECT_EQ(menu->QueryContextMenu(nullptr, 0, 1, 100, 0), E_NOTIMPL);
  EXPECT_EQ(menu->InvokeCommand(nullptr), E_NOTIMPL);
  EXPECT_EQ(menu->GetCommandString(0, 0, nullptr, nullptr, 0), E_NOTIMPL);
  EXPECT_EQ(sheet->ReplacePage(0, nullptr, 0), E_NOTIMPL);
  menu->Release();
  sheet->Release();
  init->Release();

  IWiaUIExtension* ext = create<IWiaUIExtension>(kUIExtensionClass, IID_IWiaUIExtension);
  ASSERT_NE(ext, nullptr);
  HICON icon = nullptr;
  HBITMAP logo = nullptr;
  EXPECT_EQ(ext->DeviceDialog(nullptr), E_NOTIMPL);
  EXPECT_EQ(ext->GetDeviceIcon(nullptr, &icon, 32), E_NOTIMPL);
  EXPECT_EQ(ext->GetDeviceBitmapLogo(nullptr, &logo, 64, 64), E_NOTIMPL);
  ext->Release();
}

// An outer object that counts its references.
struct Outer final : IUnknown {
  // Knows no interface at all, so an interface the test obtains must come from the inner object
  // itself.
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  // Counts down without ever deleting, since the outer object lives on the test's stack.
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  int refs = 1;
};

TEST_F(ScanuiextModuleTest, AggregatesUnderAnOuterUnknown) {
  Outer outer;
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(kShellExtClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  void* out = nullptr;
  // An aggregated object may be created only through IUnknown, so the same call with
  // IID_IShellExtInit has to be refused.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IShellExtInit, &out), CLASS_E_NOAGGREGATION);
  IUnknown* inner = nullptr;
  // This is the inner object's own IUnknown: it controls the lifetime of the inner object and
  // doesn't forward to the outer one.
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
  factory->Release();
  IShellExtInit* init = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
  EXPECT_EQ(outer.refs, 2);  // the interface's reference is the outer object's
  EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), E_INVALIDARG);
  init->Release();
  EXPECT_EQ(outer.refs, 1);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  // outer.refs is back at 1 and the module is still held, so this last reference on the inner
  // unknown is what ends the object.
  inner->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

// Every key below \p path with its values: "key | name = text" ("@" the default value).
void dumpKey(const std::u16string& path, std::vector<std::string>& out) {
  // A key's own values come before its subkeys; a value that can't be read as a string appears as
  // "?".
  for (const auto& name : host::regValueNames(HKEY_CLASSES_ROOT, path)) {
    auto v = host::regString(HKEY_CLASSES_ROOT, path, name);
    out.push_back(host::toUtf8(path) + " | " + (name.empty() ? "@" : host::toUtf8(name)) + " = " +
                  (v ? host::toUtf8(*v) : "?"));
  }
  // A key without values still gives a line, its bare path, so that empty keys such as shellex
  // show up in the comparison.
  if (host::regValueNames(HKEY_CLASSES_ROOT, path).empty()) out.push_back(host::toUtf8(path));
  for (const auto& sub : host::regSubKeys(HKEY_CLASSES_ROOT, path))
    dumpKey(path + u"\\" + sub, out);
}

std::vector<std::string> registered() {
  std::vector<std::string> out;
  // A missing root key is skipped and adds no line; the order here also fixes the order of the
  // expected list below.
  for (const char16_t* key : {u"CLSID\\{89F68AF6-7025-4D50-8C01-0218A88AB10A}",
                              u"CLSID\\{2497C501-DF70-48F1-B987-C5D4E6CC07D5}",
                              u"CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}",
                              u"TypeLib\\{B4EEC770-FB3A-4D98-B87E-15A5F510F7AD}"})
    if (host::regKeyExists(HKEY_CLASSES_ROOT, key)) dumpKey(key, out);
  return out;
}

TEST_F(ScanuiextModuleTest, RegistersItsScriptAndTypeLibrary) {
  ASSERT_EQ(registerServer(), S_OK);
  // The type library's platform key follows the pointer size: 8 bytes give win64, otherwise win32.
  const std::string platform = sizeof(void*) == 8 ? "win64" : "win32";
  const std::vector<std::string> expected = {
      "CLSID\\{89F68AF6-7025-4D50-8C01-0218A88AB10A} | @ = WIA shell extension Class",
      "CLSID\\{89F68AF6-7025-4D50-8C01-0218A88AB10A}\\InprocServer32 | @ = "
      "C:\\Windows\\System32\\scanuiext.dll",
      "CLSID\\{89F68AF6-7025-4D50-8C01-0218A88AB10A}\\InprocServer32 | ThreadingModel = Apartment",
      "CLSID\\{2497C501-DF70-48F1-B987-C5D4E6CC07D5} | @ = WIA dialog extension",
      "CLSID\\{2497C501-DF70-48F1-B987-C5D4E6CC07D5}\\InprocServer32 | @ = "
      "C:\\Windows\\System32\\scanuiext.dll",
      "CLSID\\{2497C501-DF70-48F1-B987-C5D4E6CC07D5}\\InprocServer32 | ThreadingModel = Apartment",
      "CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}",
      "CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex",
      "CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex\\ContextMenuHandlers",
      "CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex\\ContextMenuHandlers\\"
      "{89F68AF6-7025-4D50-8C01-0218A88AB10A} | @ = WIA extension",
      "CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex\\PropertySheetHandlers",
      "CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex\\PropertySheetHandlers\\"
      "{89F68AF6-7025-4D50-8C01-0218A88AB10A} | @ = WIA extension",
      "CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex\\WiaDialogExtensionHandlers",
      "CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex\\WiaDialogExtensionHandlers\\"
      "{2497C501-DF70-48F1-B987-C5D4E6CC07D5} | @ = WIA extension",
      "TypeLib\\{B4EEC770-FB3A-4D98-B87E-15A5F510F7AD}",
      "TypeLib\\{B4EEC770-FB3A-4D98-B87E-15A5F510F7AD}\\1.0 | @ = WIAAIOExtLib",
      "TypeLib\\{B4EEC770-FB3A-4D98-B87E-15A5F510F7AD}\\1.0\\0",
      "TypeLib\\{B4EEC770-FB3A-4D98-B87E-15A5F510F7AD}\\1.0\\0\\" + platform +
          " | @ = C:\\Windows\\System32\\scanuiext.dll",
      "TypeLib\\{B4EEC770-FB3A-4D98-B87E-15A5F510F7AD}\\1.0\\FLAGS | @ = 0",
      "TypeLib\\{B4EEC770-FB3A-4D98-B87E-15A5F510F7AD}\\1.0\\HELPDIR | @ = C:\\Windows\\System32",
  };
  // Comparing whole lists also fails on an extra key or value, not just on a missing one.
  EXPECT_EQ(registered(), expected);
  // Registering again gives the same keys: ForceRemove rewrites the class keys.
  ASSERT_EQ(registerServer(), S_OK);
  EXPECT_EQ(registered(), expected);
}

TEST_F(ScanuiextModuleTest, UnregisteringLeavesTheNoRemoveKeysAndOthersEntries) {
  // Another handler of the device class, which unregistering must not touch.
  host::setRegString(
      HKEY_CLASSES_ROOT,
      u"CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex\\PropertySheetHandlers\\"
      u"{11111111-2222-3333-4444-555555555555}",
      u"", u"Other extension");
  // Registers next to the foreign entry first, so that the removal finds both handlers under
  // PropertySheetHandlers.
  ASSERT_EQ(registerServer(), S_OK);
  ASSERT_EQ(unregisterServer(), S_OK);
  EXPECT_FALSE(
      host::regKeyExists(HKEY_CLASSES_ROOT, u"CLSID\\{89F68AF6-7025-4D50-8C01-0218A88AB10A}"));
  EXPECT_FALSE(
      host::regKeyExists(HKEY_CLASSES_ROOT, u"CLSID\\{2497C501-DF70-48F1-B987-C5D4E6CC07D5}"));
  const std::u16string shellex = u"CLSID\\{07C30FDF-9E74-4E50-86FF-A2ED9C527C3E}\\shellex";
  EXPECT_TRUE(host::regKeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  // The two handler keys that held just this library's entries are gone, while
  // PropertySheetHandlers, which still holds the foreign one, stays.
  EXPECT_EQ(host::regSubKeys(HKEY_CLASSES_ROOT, shellex),
            std::vector<std::u16string>{u"PropertySheetHandlers"});
  EXPECT_EQ(host::regSubKeys(HKEY_CLASSES_ROOT, shellex + u"\\PropertySheetHandlers"),
            std::vector<std::u16string>{u"{11111111-2222-3333-4444-555555555555}"});
  // Nothing left to undo a second time.
  EXPECT_EQ(unregisterServer(), S_OK);
}

}  // namespace
