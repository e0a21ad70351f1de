// tests/pf/render/render_pdev_base.h - a render context over a PDEV object of the sample
// printer
// The PDEV object holds a DEVMODE-mapped manager over the sample's default DEVMODE and
// description (with tq7140_renderitems.vnfi merged on top), set up as the plug-in's enable
// does, whose description settings a test names are kept in memory; the render context
// points at the object.
// Start() makes it again, with or without the sample's "*RM" keys.
#pragma once

#include "../support/compiled_description.h"
#include "render_test_base.h"

#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/vnf_block.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/render_pdev.h"

#include "host/printcore.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/printcore.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

/// The DEVMODE-mapped manager with the settings a test names kept in memory (read and
/// written in the DEVMODE or in the manager); every other setting goes to the base.
class InMemoryDdm : public Qvpf::CDeviceModelMgrDdm {
 public:
  std::map<std::string, std::string> settings;
  /// Numbered items a test names, answered before any adapter.
  std::map<uint16_t, int32_t> items;
  /// Numbered text items a test names, answered before any adapter.
  std::map<uint16_t, std::u16string> texts;

  HRESULT GetItemTextPointer(DEVMODEW* devmode, DWORD size, uint16_t item,
                             const WCHAR** text) override {
    const auto it = texts.find(item);
    if (it == texts.end() || text == nullptr)
      return CDeviceModelMgrDdm::GetItemTextPointer(devmode, size, item, text);
    *text = it->second.c_str();
    return S_OK;
  }

  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override {
    const auto it = items.find(item);
    if (it == items.end() || value == nullptr)
      return CDeviceModelMgrDdm::GetItemValue(devmode, size, item, value);
    *value = it->second;
    return S_OK;
  }
  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override {
    const auto it = items.find(item);
    if (it == items.end()) return CDeviceModelMgrDdm::SetItemValue(devmode, size, item, value);
    it->second = value;
    return S_OK;
  }

  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override {
    const auto it = settings.find(feature);
    if (it == settings.end())
      return CDeviceModelMgrDdm::GetOptionInDevmode(devmode, size, feature, option);
    *option = it->second.c_str();
    return S_OK;
  }
  HRESULT GetOption(const char* feature, const char** option) override {
    const auto it = feature != nullptr ? settings.find(feature) : settings.end();
    if (it == settings.end() || option == nullptr)
      return CDeviceModelMgrDdm::GetOption(feature, option);
    *option = it->second.c_str();
    return S_OK;
  }
  HRESULT SetOption(const char* feature, const char* option, DWORD* result) override {
    const auto it = feature != nullptr ? settings.find(feature) : settings.end();
    if (it == settings.end() || option == nullptr)
      return CDeviceModelMgrDdm::SetOption(feature, option, result);
    it->second = option;
    return S_OK;
  }
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const char* feature,
                             const char* option) override {
    const auto it = settings.find(feature);
    if (it == settings.end())
      return CDeviceModelMgrDdm::SetOptionInDevmode(devmode, size, feature, option);
    it->second = option;
    return S_OK;
  }
};

/// A PDEV object whose job information and private copy a test sets.
class JobPdev : public Qvpf::COemPDEVUni {
 public:
  void AttachJob(Qvpf::DocumentInfoUni* job) { SetDocumentInfo(job); }
  void SetPrivateCopy(const BYTE* part, size_t size) { m_private.assign(part, part + size); }
};

class RenderPDevTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    m_helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helper, nullptr);
    void* core = nullptr;
    ASSERT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperUni, &core), S_OK);
    m_core = static_cast<IPrintCoreHelperUni*>(core);
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    m_devobj.dwSize = sizeof m_devobj;
    m_devobj.hPrinter = m_printer;
    m_devobj.pPublicDM = reinterpret_cast<DEVMODEW*>(m_devmode.data());
    Start(true);
  }
  void TearDown() override {
    m_pdev.pdevObject = nullptr;
    m_object.reset();
    m_desc.reset();
    if (m_core != nullptr) m_core->Release();
    if (m_helper != nullptr) m_helper->Release();
    RenderTest::TearDown();
  }

  /// Makes the PDEV object again over the sample description, with or without the line
  /// that includes "tq7140_render.vnfi" (the "*RM" keys), with "tq7140_renderitems.vnfi"
  /// and \p extraText merged on top.
  void Start(bool withRenderKeys, const char* extraText = nullptr) {
    m_pdev.pdevObject = nullptr;
    m_object.reset();
    std::string text = readHostText(driverFile(u"tq7140.vnf"));
    if (!withRenderKeys) {
      const std::string include = "*INCLUDE: \"tq7140_render.vnfi\"";
      const size_t at = text.find(include);
      ASSERT_NE(at, std::string::npos);
      text.erase(at, include.size());
    }
    std::vector<pftest::DescriptionStep> steps{
        pftest::DescriptionStep::Text(text, std::u16string(host::kDriverFolder) + u"\\",
                                      u"tq7140.vnf"),
        pftest::DescriptionStep::File(driverFile(u"tq7140_renderitems.vnfi"))};
    if (extraText != nullptr) steps.push_back(pftest::DescriptionStep::Text(extraText));
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        pftest::CompileDescription(steps));
    m_desc->SetFolder(driverFile(u"tq7140.vnf"));
    m_object = std::make_unique<Qvpf::COemPDEVUni>();
    m_object->m_printer = m_printer;
    m_object->m_publicDevmode = m_devobj.pPublicDM;
    m_object->m_description = m_desc.get();
    auto manager = std::make_unique<InMemoryDdm>();
    m_mgr = manager.get();
    m_mgr->SetPublicDevmode(m_devobj.pPublicDM);
    m_mgr->SetPrivateDevmode(nullptr);
    m_mgr->SetDeviceDescription(m_desc.get());
    m_mgr->SetCoreHelperUni(m_core);
    m_mgr->SetPrinterHandle(m_printer);
    m_mgr->Initialize(false);
    m_mgr->LoadSettingsOfKind(m_printer, 4, false, false);
    m_object->m_manager = std::move(manager);
    m_pdev.pdevObject = m_object.get();
  }

  /// The manager keeps \p feature in memory, at \p option.
  void Set(const char* feature, const std::string& option) { m_mgr->settings[feature] = option; }

  InMemoryDdm& Mgr() { return *m_mgr; }
  DEVMODEW* Devmode() { return m_object->m_publicDevmode; }
  DWORD DevmodeSize() const { return static_cast<DWORD>(m_devmode.size()); }

  static std::string readHostText(const std::u16string& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string text(GetFileSize(f, nullptr), '\0');
    DWORD read = 0;
    ReadFile(f, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(f);
    text.resize(read);
    return text;
  }

  IUnknown* m_helper = nullptr;
  IPrintCoreHelperUni* m_core = nullptr;
  std::vector<uint8_t> m_devmode;
  DEVOBJ m_devobj{};
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  std::unique_ptr<Qvpf::COemPDEVUni> m_object;
  InMemoryDdm* m_mgr = nullptr;
  Qvpf::RenderPDev m_pdev;
};

}  // namespace rendertest
