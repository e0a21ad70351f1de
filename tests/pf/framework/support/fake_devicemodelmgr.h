// tests/pf/framework/support/fake_devicemodelmgr.h - a manager that knows nothing
// A test base: every operation of IDeviceModelMgr answers E_FAIL, false, 0, null or an
// empty result (GetFeatureType 0, GetInputType 11, the store kind 10, as the manager does
// for an unknown feature). Tests derive from it and override what they need.
#pragma once

#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

namespace pftest {

// Gives tests a device-model manager in which no operation succeeds, so a derived class writes
// just the few answers its test depends on. The setters drop their arguments and no call changes
// any state, which means calls may come in any order and Initialize is not a precondition for
// anything. No method forwards to another: overriding SetOptionString leaves SetOption and
// SetOptionPair failing, and overriding GetOptionString leaves GetOption failing. SettingsMgr
// builds on this class in that way, replacing the settings reads and writes with map lookups and
// keeping the rest.
class FakeDeviceModelMgr : public Qvpf::IDeviceModelMgr {
 public:
  using Qvpf::IDeviceModelMgr::IDeviceModelMgr;

  // The pointer is dropped, here and in the setters below, so GetDeviceDescription and
  // GetPublicDevmode still answer null after a set.
  void SetCoreHelperPS(IPrintCoreHelperPS*) override {}
  void SetCoreHelperUni(IPrintCoreHelperUni*) override {}
  void SetDeviceDescription(Qvpf::CDeviceDescription_PlugIn*) override {}
  void SetPublicDevmode(DEVMODEW*) override {}
  void SetPrivateDevmode(BYTE*) override {}
  HRESULT Initialize(bool, PVOID = nullptr, PVOID = nullptr) override { return E_FAIL; }
  // Buffer and size stay unwritten on this failure; a caller that reads the size without checking
  // the result sees its own old value.
  HRESULT GetBinaryValue(const std::string&, BYTE*, DWORD*) override { return E_FAIL; }
  HRESULT GetOptionWide(const std::string&, std::u16string&) override { return E_FAIL; }
  // Unlike most reads here, a failed integer read overwrites the caller's variable with 0.
  // SettingsMgr's override leaves it alone on failure, so a test that relies on the 0 depends on
  // which class it uses.
  HRESULT GetOptionInt(const std::string&, int32_t& value) override {
    value = 0;
    return E_FAIL;
  }
  // Clears the text before failing, so a value left from an earlier read cannot pass for the
  // current option. GetOptionWide above leaves its text as it was.
  HRESULT GetOptionString(const std::string&, std::string& value) override {
    value.clear();
    return E_FAIL;
  }
  // The out pointer is not set to null, so it may be used only after a success.
  HRESULT GetOption(const char*, const char**) override { return E_FAIL; }
  HRESULT GetOptionInDevmode(const DEVMODEW*, DWORD, const char*, const char**) override {
    return E_FAIL;
  }
  HRESULT SetOptionsInDevmode(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION*, DWORD, DWORD*,
                              DWORD*) override {
    return E_FAIL;
  }
  HRESULT SetBinaryValue(const std::string&, const BYTE*, DWORD) override { return E_FAIL; }
  HRESULT SetOptionWide(const std::string&, const std::u16string&) override { return E_FAIL; }
  HRESULT SetOptionInt(const std::string&, int32_t) override { return E_FAIL; }
  HRESULT SetOptionString(const std::string&, const std::string&) override { return E_FAIL; }
  // The optional DWORD is not written, whether or not the caller passes one.
  HRESULT SetOptionPair(const PRINT_FEATURE_OPTION&, DWORD* = nullptr) override { return E_FAIL; }
  HRESULT SetOption(const char*, const char*, DWORD* = nullptr) override { return E_FAIL; }
  HRESULT SetOptionInDevmode(DEVMODEW*, DWORD, const char*, const char*) override { return E_FAIL; }
  HRESULT GetFeatureNames(std::vector<std::string>&) override { return E_FAIL; }
  HRESULT GetFeatureNames(std::list<std::string>&) override { return E_FAIL; }
  HRESULT GetFeatureArray(const char* const**, DWORD*) override { return E_FAIL; }
  // Default arguments come from the static type of the call, not from the override that runs.
  // SettingsMgr's override declares none, so a call on that type must pass the flags.
  HRESULT GetOptionNames(const std::string&, std::vector<std::string>&, DWORD = 0) override {
    return E_FAIL;
  }
  // Overriding one GetOptionNames overload in a derived class hides the other by name; a
  // using-declaration, as in SettingsMgr, brings it back.
  HRESULT GetOptionNames(const std::string&, std::list<std::string>&, DWORD = 0) override {
    return E_FAIL;
  }
  HRESULT GetOptionArray(const char*, const char* const**, DWORD*, DWORD = 0) override {
    return E_FAIL;
  }
  HRESULT GetKeywordString(const std::string&, std::string&) override { return E_FAIL; }
  HRESULT GetKeywordValue(const char*, DWORD*, const BYTE**, DWORD*) override { return E_FAIL; }
  HRESULT OpenKeywordAttribute(const char*, Qvpf::CDDAttribute*) override { return E_FAIL; }
  HRESULT GetFeatureKeywordValue(const std::string&, const std::string&,
                                 std::vector<std::string>&) override {
    return E_FAIL;
  }
  HRESULT GetFeatureAttribute(const char*, const char*, DWORD*, const BYTE**, DWORD*) override {
    return E_FAIL;
  }
  HRESULT GetOptionKeywordValue(const std::string&, const std::string&, const std::string&,
                                std::vector<std::string>&) override {
    return E_FAIL;
  }
  HRESULT GetOptionAttribute(const char*, const char*, const char*, DWORD*, const BYTE**,
                             DWORD*) override {
    return E_FAIL;
  }
  int32_t GetFeatureType(const std::string&) override { return 0; }
  int32_t GetFeatureType(const char*) override { return 0; }
  int32_t GetInputType(const std::string&) override { return 11; }
  int32_t GetInputType(const char*) override { return 11; }
  int32_t HasOption(const std::string&, const std::string&) override { return 0; }
  int32_t HasOption(const char*, const char*) override { return 0; }
  // The two display-name overloads fail in different ways: this one returns false, the pointer one
  // E_FAIL. E_FAIL is nonzero, so testing that result as a bool would read as success.
  bool GetFeatureDisplayName(const std::string&, std::u16string&) override { return false; }
  HRESULT GetFeatureDisplayName(const char*, const WCHAR**) override { return E_FAIL; }
  bool GetOptionDisplayName(const std::string&, const std::string&, std::u16string&) override {
    return false;
  }
  HRESULT GetOptionDisplayName(const char*, const char*, const WCHAR**) override { return E_FAIL; }
  // The snapshot is a new default-built object owned by the caller, never null, so code that saves
  // and later restores options can dereference it without a check.
  std::unique_ptr<Qvpf::OptionSnapshot> GetOptionSnapshot() override {
    return std::make_unique<Qvpf::OptionSnapshot>();
  }
  void ApplyOptionSnapshot(const Qvpf::OptionSnapshot&) override {}
  HRESULT SaveSettingsOfKind(HANDLE, int32_t) override { return E_FAIL; }
  void LoadSettingsOfKind(HANDLE, int32_t, bool, bool) override {}
  // The handle is not kept. SettingsMgr overrides just the getter, so its tests assign the public
  // printer field; calling this setter there changes nothing.
  void SetPrinterHandle(HANDLE) override {}
  HANDLE GetPrinterHandle() override { return nullptr; }
  Qvpf::CDeviceDescription_PlugIn* GetDeviceDescription() override { return nullptr; }
  bool IsSettingsChanged() override { return false; }
  HRESULT GetFontSubstitution(const WCHAR*, const WCHAR**) override { return E_FAIL; }
  HRESULT SetFontSubstitution(const WCHAR*, const WCHAR*) override { return E_FAIL; }
  DEVMODEW* GetPublicDevmode() override { return nullptr; }
  HRESULT GetDeviceFontNames(std::vector<std::string>&) override { return E_FAIL; }
  HRESULT GetSubstituteFontIds(const std::string&, std::vector<std::u16string>&) override {
    return E_FAIL;
  }
  HRESULT GetDeviceFontKeywordValue(const std::string&, const std::string&,
                                    std::vector<std::string>&) override {
    return E_FAIL;
  }
  HRESULT GetDeviceFontAttribute(const char*, const char*, DWORD*, const BYTE**, DWORD*) override {
    return E_FAIL;
  }
  int32_t GetCurrentStoreKind() override { return Qvpf::kNoStoreKind; }
  bool IsUIMode() override { return false; }
  bool IsDevmodeEmulationEnabled() override { return false; }
  Qvpf::CQmbInfo* GetQmbInfo() override { return nullptr; }
  bool IsDriverCustomized() override { return false; }
};

}  // namespace pftest
