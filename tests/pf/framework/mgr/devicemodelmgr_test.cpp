// tests/pf/framework/mgr/devicemodelmgr_test.cpp - the device-model manager

#include "qvpf/devicemodelmgr.h"

#include "host/printcore.h"
#include "mgr/standin_models.h"
#include "qvpf/corekind.h"
#include "qvpf/cst.h"
#include "qvpf/feature.h"
#include "vnf/sample_desc.h"
#include "win/error.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace devicemodelmgr_test {

using namespace Qvpf;
using Strings = std::vector<std::string>;

/// The sample printer on one core, its core helper, the compiled description and a
/// manager over them, not yet initialised.
class ManagerTest : public vnftest::SampleDescriptionTest,
                    public ::testing::WithParamInterface<host::CoreDriver> {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice(Core());
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    CVnfTree tree(path);
    m_desc = std::make_unique<CDeviceDescription_PlugIn_bin>(CompileVnfTree(tree));
    m_desc->SetFolder(path);
    m_helper = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helper, nullptr);
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, Core());
    m_mgr.SetPrinterHandle(m_printer);
    m_mgr.SetDeviceDescription(m_desc.get());
    m_mgr.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode.data()));
    if (PostScript()) {
      void* ps = nullptr;
      ASSERT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperPS, &ps), S_OK);
      m_ps = static_cast<IPrintCoreHelperPS*>(ps);
      m_mgr.SetCoreHelperPS(m_ps);
    } else {
      void* uni = nullptr;
      ASSERT_EQ(m_helper->QueryInterface(IID_IPrintCoreHelperUni, &uni), S_OK);
      m_uni = static_cast<IPrintCoreHelperUni*>(uni);
      m_mgr.SetCoreHelperUni(m_uni);
    }
  }
  void TearDown() override {
    if (m_ps != nullptr) m_ps->Release();
    if (m_uni != nullptr) m_uni->Release();
    if (m_helper != nullptr) m_helper->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
  }

  host::CoreDriver Core() const { return GetParam(); }
  bool PostScript() const { return Core() == host::CoreDriver::PScript5; }
  Strings FeatureArray() {
    const char* const* names = nullptr;
    DWORD count = 0;
    EXPECT_EQ(m_mgr.GetFeatureArray(&names, &count), S_OK);
    return Strings(names, names + count);
  }
  std::string Option(const char* feature) {
    std::string option;
    return SUCCEEDED(m_mgr.GetOptionString(feature, option)) ? option : "<none>";
  }

  HANDLE m_printer = nullptr;
  std::unique_ptr<CDeviceDescription_PlugIn_bin> m_desc;
  IUnknown* m_helper = nullptr;
  IPrintCoreHelperPS* m_ps = nullptr;
  IPrintCoreHelperUni* m_uni = nullptr;
  std::vector<uint8_t> m_devmode;
  mgrtest::TestManager m_mgr;
};

INSTANTIATE_TEST_SUITE_P(Cores, ManagerTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         [](const auto& info) {
                           return info.param == host::CoreDriver::Unidrv ? "Unidrv" : "PScript";
                         });

TEST_P(ManagerTest, InitializeBuildsTheFeatureSetOnce) {
  const char* const* names = nullptr;
  DWORD count = 7;
  EXPECT_EQ(m_mgr.GetFeatureArray(nullptr, &count), E_INVALIDARG);
  EXPECT_EQ(m_mgr.GetFeatureArray(&names, &count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(m_mgr.IsDevmodeEmulationEnabled());

  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  EXPECT_EQ(GetCoreKind(), PostScript() ? kCoreKindPostScript : kCoreKindUnidrv);
  EXPECT_TRUE(m_mgr.IsUIMode());
  EXPECT_NE(m_mgr.GetQmbInfo(), nullptr);
  EXPECT_TRUE(m_mgr.IsDevmodeEmulationEnabled());  // the .cfg file's formdb.mode is 1

  const Strings all = FeatureArray();
  // The description's features in description order; a feature mapped onto a core
  // feature that the core lacks is left out.
  const Strings head(all.begin(), all.begin() + 5);
  EXPECT_EQ(head, (Strings{"RESDLL", "PaperSize", "InputBin", "Duplex", "Collate"}));
  EXPECT_NE(std::find(all.begin(), all.end(), "PrintSides"), all.end());
  EXPECT_EQ(std::find(all.begin(), all.end(), "FoldMode"), all.end());
  EXPECT_EQ(m_mgr.FindFeature("FoldMode"), nullptr);
  // Then the core's own features: without the mapped "Duplex", the paper size that
  // "PaperSize" maps under PostScript, the input slot and resolution that "PaperSource"
  // and "PrintResolution" map, the orientation that "Orientation" maps under Unidrv, and
  // the "%" features. Under Unidrv the GPD ends with the PrintTicket mark.
  const Strings coreOnly =
      PostScript() ? Strings{"Collate", "Staple", "StapleUnit"}
                   : Strings{"PaperSize", "Collate", "IsSetByPrintTicket"};
  ASSERT_GE(all.size(), coreOnly.size());
  EXPECT_EQ(Strings(all.end() - coreOnly.size(), all.end()), coreOnly);

  // The first registration of a name wins: the description's "Collate" answers.
  EXPECT_EQ(Option("Collate"), "On");
  // Public-DEVMODE and system features are held but not listed; a description feature
  // kept in the public DEVMODE ("Copies") is listed and answers from the public model.
  EXPECT_EQ(Option("Copies"), "1");
  EXPECT_EQ(Option("PluginType"), PostScript() ? "PScript" : "UniDrv");
  EXPECT_NE(std::find(all.begin(), all.end(), "Copies"), all.end());
  for (const char* unlisted : {"YResolution", "PluginType", "OSType", "CPUType"}) {
    EXPECT_EQ(std::find(all.begin(), all.end(), unlisted), all.end()) << unlisted;
  }

  // A second initialisation re-points the models and keeps every feature.
  CFeature* duplex = m_mgr.FindFeature("Duplex");
  ASSERT_NE(duplex, nullptr);
  ASSERT_EQ(m_mgr.Initialize(false), S_OK);
  EXPECT_EQ(m_mgr.FindFeature("Duplex"), duplex);
  EXPECT_FALSE(m_mgr.IsUIMode());
  EXPECT_EQ(FeatureArray(), all);
  EXPECT_EQ(m_mgr.Reinitialize(true), S_OK);
  EXPECT_EQ(m_mgr.FindFeature("Duplex"), duplex);
}

TEST_P(ManagerTest, NamesNotHeldReachTheCoreOnlyUnderPostScript) {
  const char* option = nullptr;
  EXPECT_EQ(m_mgr.GetOption("%PagePerSheet", &option), E_FAIL);  // before Initialize
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  if (PostScript()) {
    ASSERT_EQ(m_mgr.GetOption("%PagePerSheet", &option), S_OK);
    EXPECT_STREQ(option, "1");
    EXPECT_EQ(m_mgr.SetOption("%PagePerSheet", "4"), S_OK);
    EXPECT_EQ(Option("%PagePerSheet"), "4");
  } else {
    EXPECT_EQ(m_mgr.GetOption("%PagePerSheet", &option), E_FAIL);
    EXPECT_EQ(m_mgr.SetOption("%PagePerSheet", "4"), E_FAIL);
  }
  // Attribute questions of such a name go to the core under either core; the GPD model
  // answers none.
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  EXPECT_EQ(
      SUCCEEDED(m_mgr.GetFeatureAttribute("%PagePerSheet", "DisplayName", &type, &value, &size)),
      PostScript());
  EXPECT_EQ(m_mgr.GetOption(nullptr, &option), E_FAIL);
  EXPECT_EQ(m_mgr.GetInputType("NoSuchFeature"), 11);
  EXPECT_EQ(m_mgr.GetFeatureType("NoSuchFeature"), 0);
}

TEST_P(ManagerTest, HasOptionGivesThePositionOrTheCount) {
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  EXPECT_EQ(m_mgr.HasOption("Duplex", "None"), 0);
  EXPECT_EQ(m_mgr.HasOption("Duplex", "DuplexShortEdge"), 2);
  EXPECT_EQ(m_mgr.HasOption("Duplex", "Triplex"), 3);
  EXPECT_EQ(m_mgr.HasOption("NoSuchFeature", "None"), 0);
  Strings options;
  EXPECT_EQ(m_mgr.GetOptionNames("Duplex", options), S_OK);
  EXPECT_EQ(options, (Strings{"None", "DuplexLongEdge", "DuplexShortEdge"}));
}

TEST_P(ManagerTest, KeywordAnswersInParts) {
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  Strings v;
  ASSERT_EQ(m_mgr.GetFeatureKeywordValue("Watermark", "*Bitmap:", v), S_OK);
  EXPECT_EQ(v, (Strings{"wm_none.bmp", "wm_none_sel.bmp"}));
  v.clear();
  ASSERT_EQ(m_mgr.GetFeatureKeywordValue("Watermark", "*Bitmap2:", v), S_OK);
  EXPECT_EQ(v, (Strings{"wm_flat.bmp", "wm_flat.bmp"}));
  v.clear();
  // The action with its target and its active page, a macro resolved.
  ASSERT_EQ(m_mgr.GetFeatureKeywordValue("Watermark", "*Action:", v), S_OK);
  EXPECT_EQ(v, (Strings{"OpenDialog", "DLG_D031_Watermark", "PG_Watermark2"}));
  v.clear();
  ASSERT_EQ(m_mgr.GetOptionKeywordValue("Watermark", "Draft", "*Action:", v), S_OK);
  EXPECT_EQ(v, (Strings{"OpenMenu", "MN_D031_Draft"}));
  v.clear();
  EXPECT_EQ(m_mgr.GetOptionKeywordValue("NoSuchFeature", "Draft", "*Action:", v), S_OK);
  EXPECT_TRUE(v.empty());

  std::string text = "@CM_NoSuchMacro";
  EXPECT_FALSE(m_mgr.ResolveMacroText(text));
  EXPECT_EQ(text, "@CM_NoSuchMacro");
  text = "@CM_WatermarkPage";
  EXPECT_TRUE(m_mgr.ResolveMacroText(text));
  EXPECT_EQ(text, "PG_Watermark2");
  text = "Plain";
  EXPECT_TRUE(m_mgr.ResolveMacroText(text));
  EXPECT_EQ(text, "Plain");

  std::string model;
  ASSERT_EQ(m_mgr.GetKeywordString("*ModelName:", model), S_OK);
  EXPECT_EQ(model, "Ravelline TQ7140");

  int32_t widthMax = 0, widthMin = 0, lengthMax = 0, lengthMin = 0;
  ASSERT_TRUE(m_mgr.GetCustomPageLimits(&widthMax, &widthMin, &lengthMax, &lengthMin));
  EXPECT_EQ(widthMax, 297000);
  EXPECT_EQ(widthMin, 90000);
  EXPECT_EQ(lengthMax, 432000);
  EXPECT_EQ(lengthMin, 148000);
}

TEST_P(ManagerTest, ImageableAreaComesTopBottomRightLeft) {
  if (!PostScript()) GTEST_SKIP() << "the GPD model answers no option attributes";
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  // The PPD's "12 12 583 830" (points, from the lower left) as micrometres.
  Strings v;
  ASSERT_EQ(m_mgr.GetOptionKeywordValue("PageSize", "A4", "ImageableArea", v), S_OK);
  EXPECT_EQ(v, (Strings{"292806", "4233", "205669", "4233"}));
}

TEST_P(ManagerTest, SnapshotsRoundTrip) {
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  std::unique_ptr<OptionSnapshot> snapshot = m_mgr.GetOptionSnapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ((*snapshot)["Duplex"], "None");
  EXPECT_EQ(snapshot->count("FoldMode"), 0u);
  ASSERT_EQ(m_mgr.SetOptionString("Duplex", "DuplexLongEdge"), S_OK);
  m_mgr.Description()->sets.clear();
  m_mgr.ApplyOptionSnapshot(*snapshot);
  // Only the changed feature, and "SpecifyZoomValue" always, in key order.
  EXPECT_EQ(m_mgr.Description()->sets, (Strings{"Duplex=None", "SpecifyZoomValue=100"}));
  EXPECT_EQ(Option("Duplex"), "None");
}

TEST_P(ManagerTest, LoadsResetTheirFeatures) {
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  EXPECT_EQ(m_mgr.GetCurrentStoreKind(), kNoStoreKind);
  const std::vector<std::pair<const char*, const char*>> changed = {
      {"AccountingSystem", "Standard"},
      {"Tobrin_IF_Version", "V1"},
      {"ZerAra_IF_Version", "V2"},
      {"wmLogfont", "Courier"},
      {"FormFolder", "Local"},
      {"RegionalPaperSetting", "Metric"},  // the US default is "Inch"
      {"SwitchPaperSize", "On"},
      {"SPPaperSize", "A5"},
      {"SPPaperSize2nd", "A4"},
      {"wmPreviewPaperSize", "A5"},
      {"Units", "Point"}};
  auto change = [&] {
    for (const auto& [f, o] : changed) ASSERT_EQ(m_mgr.SetOptionString(f, o), S_OK) << f;
  };
  auto unchanged = [&] {
    Strings kept;
    for (const auto& [f, o] : changed) {
      if (Option(f) == o) kept.push_back(f);
    }
    return kept;
  };

  change();
  m_mgr.LoadSettingsOfKind(m_printer, 7, false, false);
  EXPECT_EQ(unchanged(), (Strings{"SPPaperSize", "SPPaperSize2nd", "wmPreviewPaperSize", "Units"}));
  // The font's default is its 92-byte record, written whole (lfHeight 72 first), not cut
  // at its first zero byte.
  EXPECT_EQ(Option("wmLogfont").size(), 184u);
  EXPECT_EQ(Option("wmLogfont").substr(0, 8), "48000000");
  EXPECT_EQ(m_mgr.GetCurrentStoreKind(), 7);
  EXPECT_FALSE(m_mgr.IsSettingsChanged());

  change();
  m_mgr.LoadSettingsOfKind(m_printer, 2, true, false);
  EXPECT_EQ(unchanged(),
            (Strings{"AccountingSystem", "Tobrin_IF_Version", "ZerAra_IF_Version", "wmLogfont",
                     "FormFolder", "RegionalPaperSetting", "SwitchPaperSize"}));
  EXPECT_TRUE(m_mgr.IsSettingsChanged());

  // Kind 8: the interface versions always, the others when their store has no value.
  change();
  m_mgr.Description()->storeStates = {{"AccountingSystem", 3}, {"FormFolder", 0}};
  m_mgr.LoadSettingsOfKind(m_printer, 8, false, true);
  EXPECT_EQ(unchanged(), (Strings{"wmLogfont", "RegionalPaperSetting", "SwitchPaperSize",
                                  "SPPaperSize", "SPPaperSize2nd", "wmPreviewPaperSize", "Units"}));

  // Any other kind resets the sheet's paper sizes only when forced.
  change();
  m_mgr.LoadSettingsOfKind(m_printer, 6, false, false);
  EXPECT_EQ(unchanged().size(), changed.size());
  m_mgr.LoadSettingsOfKind(m_printer, 6, false, true);
  EXPECT_EQ(unchanged().size(), changed.size() - 4);
  EXPECT_EQ(m_mgr.Description()->loaded, (std::vector<int32_t>{7, 2, 8, 6, 6}));

  EXPECT_EQ(m_mgr.SaveSettingsOfKind(m_printer, 1), S_OK);
  EXPECT_EQ(m_mgr.Description()->saved, std::vector<int32_t>{1});
}

TEST_P(ManagerTest, PrepareJobSettingsAppliesTheStartSolutions) {
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  ASSERT_TRUE(m_mgr.PrepareJobSettings());
  EXPECT_EQ(Option("OutputBin"), "CenterTray");  // nothing fitted: the bin stays
  EXPECT_EQ(Option("Duplex"), "None");
  // The sample's rules: the mail bin's output method goes to its bin, and with the
  // high-capacity feeder jobs start long-edge duplex, two pages a sheet - a description
  // feature and a core-only PostScript feature named without its "%".
  m_mgr.Description()->options["OutputMethod"] = "MailBin10";
  m_mgr.Description()->options["pfsst_DeviceConfiguration"] = "HCFTray";
  ASSERT_TRUE(m_mgr.PrepareJobSettings());
  EXPECT_EQ(m_mgr.Description()->loaded, (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(Option("OutputBin"), "MainBin10");
  // The held feature is set under its own name under both cores.
  EXPECT_EQ(Option("Duplex"), "DuplexLongEdge");
  EXPECT_EQ(Option("%PagePerSheet"), PostScript() ? "2" : "<none>");
}

TEST_P(ManagerTest, PrepareJobSettingsRefuses) {
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  m_mgr.Description()->options["OutputMethod"] = "MailBin10";
  m_mgr.Description()->options["pfsst_DeviceConfiguration"] = "HCFTray";
  m_mgr.veto = 1;
  EXPECT_FALSE(m_mgr.PrepareJobSettings());
  EXPECT_EQ(Option("OutputBin"), "CenterTray");
  EXPECT_EQ(Option("Duplex"), "None");
}

TEST_P(ManagerTest, DimmedAndHiddenFeaturesAreNotSelectable) {
  ASSERT_EQ(m_mgr.Initialize(true), S_OK);
  EXPECT_TRUE(m_mgr.IsFeatureSelectable("Duplex"));
  // The sample's feature rules while collation is off: Duplex dimmed, Staple hidden,
  // InputBin checked.
  m_mgr.Description()->options["Collate"] = "Off";
  EXPECT_TRUE(m_mgr.IsFeatureSelectable("Duplex")) << "states of the last refresh";
  ASSERT_TRUE(m_mgr.UpdateConstrainedFeatures());
  EXPECT_FALSE(m_mgr.IsFeatureSelectable("Duplex"));
  EXPECT_FALSE(m_mgr.IsFeatureSelectable("Staple"));
  EXPECT_TRUE(m_mgr.IsFeatureSelectable("InputBin"));
}

}  // namespace devicemodelmgr_test
