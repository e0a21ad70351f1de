// tests/pf/support/tray_bench.h - the tray bench: the tray lists and the paper-in-device menu
// The control bench over dialog 1995 ("DLG_D925_TrayBench") with a data manager that may
// ask the device for its trays ("pfsst_FeatureSet" "QV", "GetTrayInfomation" "On") and
// names the loaded papers as a device's description would: bracketed sizes and types
// ("A4 (210 x 297 mm)", "Plain [64-90 g]"), so the texts show the brackets dropped, and
// a long heavyweight name that fills its column. The trays hold: 1 A4 long edge first,
// plain and white; 2 a custom 100 x 148 mm, short edge first, recycled and yellow; 3 as
// tray 1; 4 Letter short edge first, heavyweight, no colour reported.
#pragma once

#include "control_bench.h"
#include "screen_bench.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst.h"
#include "qvui/controls/ctrcreator.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pftest {

class TrayBenchDataMgr : public ScreenDataMgr {
 public:
  using ScreenDataMgr::GetOptionDisplayName;
  using ScreenDataMgr::GetOptionNames;
  std::map<std::pair<std::string, std::string>, std::u16string> names;
  std::map<std::string, std::u16string> bases;    // "DisplayNameBase" of "PaperSize"
  std::optional<std::vector<std::string>> bins;   // "InputBin" options
  std::optional<std::vector<std::string>> macro;  // "@CM_InputBin_ADCSequence"

  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override {
    auto it = names.find({feature, option});
    if (it == names.end()) return ScreenDataMgr::GetOptionDisplayName(feature, option, name);
    name = it->second;
    return true;
  }
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    if (std::string(feature) == "PaperSize" && std::string(keyword) == "DisplayNameBase") {
      auto it = bases.find(option);
      if (it == bases.end()) return E_FAIL;
      *type = Qvpf::kAttrTypeWideText;
      *value = reinterpret_cast<const BYTE*>(it->second.c_str());
      *size = static_cast<DWORD>((it->second.size() + 1) * 2);
      return S_OK;
    }
    return ScreenDataMgr::GetOptionAttribute(feature, option, keyword, type, value, size);
  }
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& out,
                         DWORD flags) override {
    if (feature == "InputBin" && bins) {
      out = *bins;
      return S_OK;
    }
    return ScreenDataMgr::GetOptionNames(feature, out, flags);
  }
  /// The silent choices made, as "feature=option". The bench's core keeps no paper size:
  /// a chosen one is answered back by GetOptionString.
  std::vector<std::string> silentChoices;
  bool ApplyConstraintActionSilently(const char* feature, const char* option,
                                     Qvpf::ICstHandler* handler) override {
    silentChoices.push_back(std::string(feature) + "=" + option);
    if (std::string(feature) == "PaperSize") {
      answers["PaperSize"] = option;
      return true;
    }
    return ScreenDataMgr::ApplyConstraintActionSilently(feature, option, handler);
  }
  bool EvaluateMacro(const char* name, const char* argument,
                     std::vector<std::string>& results) override {
    if (macro && std::string(name) == "@CM_InputBin_ADCSequence") {
      results = *macro;
      return true;
    }
    return ScreenDataMgr::EvaluateMacro(name, argument, results);
  }
};

class TrayBenchTest : public ControlBenchTest {
 protected:
  static constexpr int kTrayBench = 1995;
  static constexpr int kJobTrays = 6201;  // "CMB_D066_InputBin", the job-paper flag set
  static constexpr int kOhpTrays = 6203;  // "CMB_D060_OHPPaperTray", the flag clear
  static constexpr char kTrayTemplate[] = "DLG_D925_TrayBench";

  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_td.SetDeviceModelMgr(&m_mgr);
    m_td.SetLayoutHandler(&m_layout);
    m_td.SetCstHandler(m_cst.get());
    m_td.SetResourceHandler(m_resources.get());
    m_td.description = m_desc.get();
    m_td.answers["pfsst_FeatureSet"] = "QV";
    Set("GetTrayInfomation", "On");
    m_td.names = {
        {{"PaperSize", "A4"}, u"A4 (210 x 297 mm)"},
        {{"PaperSize", "LETTER"}, u"Letter (8.5 x 11 in)"},
        {{"PaperType", "Plain"}, u"Plain [64-90 g]"},
        {{"PaperType", "Recycled"}, u"Recycled"},
        {{"PaperType", "Thick"}, u"Heavyweight Card Stock 220 g"},
        {{"PaperColor", "White"}, u"White"},
        {{"PaperColor", "Yellow"}, u"Yellow"},
        {{"BypassPaperType", "Plain"}, u"Plain [64-90 g]"},
        {{"BypassPaperType", "Transparency"}, u"Film"},
        {{"OHPPaperType", "Plain"}, u"Plain [64-90 g]"},
    };
    m_td.bases = {{"A4", u"A4 (210 x 297 mm)"}, {"LETTER", u"Letter"}};
    // The job's paper and the unit, whatever the host's region would make them.
    m_td.answers["PaperSize"] = "A4";
    m_td.featureKeywords[{"Units", "DefaultOption"}] = {"Millimeter"};
    Set("PaperSize_Tray2", "*Size:100000,148000");
    Set("PaperSize_Tray4", "LETTER");
    Set("PaperColor_Tray4", "*Undefined");
  }
  void TearDown() override {
    m_screen.reset();
    ControlBenchTest::TearDown();
  }

  /// The current option of \p feature as the tray data manager reads it.
  std::string TrayCurrent(const char* feature) {
    std::string value;
    return SUCCEEDED(m_td.GetOptionString(feature, value)) ? value : "(failed)";
  }
  /// A new sheet, read-only unless \p mayChange, with the tray bench over the tray data
  /// manager.
  void MakeTraySheet(bool mayChange) {
    MakeSheet(Qvpf::kSheetKindDocument, mayChange, kTrayBench);
    m_screen = std::make_unique<BenchScreen>(&m_td, m_info.get());
    ASSERT_TRUE(m_screen->Open(m_library, kTrayBench));
  }
  /// The control the factory makes for \p name on the tray bench, added as a screen adds it.
  Qvpf::CCtrlBase* CreateTray(const std::string& name) {
    Qvpf::CCtrCreator creator(m_info.get(), &m_td);
    std::unique_ptr<Qvpf::CCtrlBase> control(
        creator.CreateControl(name, m_screen->Dialog(), kTrayTemplate, nullptr));
    return control != nullptr ? m_screen->Add(std::move(control)) : nullptr;
  }
  /// The built menu of template \p name over the tray data manager.
  std::unique_ptr<Qvpf::CMenu> MakeTrayMenu(const std::string& name, uint16_t firstId = 1) {
    Qvpf::CCtrCreator creator(m_info.get(), &m_td);
    std::unique_ptr<Qvpf::CMenuEntry> entry(
        creator.CreateMenuEntry(m_screen->Dialog(), Qvpf::kLayoutMenu, name, firstId));
    if (dynamic_cast<Qvpf::CMenu*>(entry.get()) == nullptr) return nullptr;
    return std::unique_ptr<Qvpf::CMenu>(static_cast<Qvpf::CMenu*>(entry.release()));
  }

  TrayBenchDataMgr m_td;
};

}  // namespace pftest
