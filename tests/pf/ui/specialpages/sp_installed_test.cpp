// tests/pf/ui/specialpages/sp_installed_test.cpp - temporary settings on the installed driver
// The installed sample's own device-model manager (no stand-in model): the special-pages
// rule checker records its rules in the temporary store and the description's rule on them
// acts, and a favourite's paper size keeps the kind of its form beside it.
#include "qvpf/codepage.h"
#include "qvpf/corekind.h"
#include "qvpf/cst.h"
#include "qvpf/cst_handler.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/forms.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"
#include "qvui/specialpages/sprulechecker.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/registry.h"
#include "host/sample_device.h"
#include "win/error.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sp_installed_test {
namespace {

using namespace Qvpf;

class InstalledTemporaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    CForm::ResetProcessState();
    host::installSampleDevice(host::CoreDriver::Unidrv);
    SetCoreKind(kCoreKindUnidrv);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_holder = std::make_unique<CVNFSingleton>();
    m_helperUnknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helperUnknown, nullptr);
    void* core = nullptr;
    ASSERT_EQ(m_helperUnknown->QueryInterface(IID_IPrintCoreHelperUni, &core), S_OK);
    m_helper = static_cast<IPrintCoreHelperUni*>(core);
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    m_mgr.SetPrinterHandle(m_printer);
    m_mgr.SetDeviceDescription(m_holder->Get(m_printer));
    m_mgr.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_devmode.data()));
    m_mgr.SetCoreHelperUni(m_helper);
    ASSERT_EQ(m_mgr.Initialize(true), S_OK);
    m_cst.reset(CCstHandler::Create(m_mgr.GetDeviceDescription(), &m_mgr));
    ASSERT_NE(m_cst, nullptr);
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetCstHandler(m_cst.get());
  }
  void TearDown() override {
    DestroySPDisplayInfoMap();
    m_cst.reset();
    if (m_helper != nullptr) m_helper->Release();
    if (m_helperUnknown != nullptr) m_helperUnknown->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    m_holder.reset();
    SetCoreKind(kCoreKindNone);
  }
  std::string Get(const char* feature) {
    std::string value;
    return SUCCEEDED(m_data.GetOptionString(feature, value)) ? value : "(failed)";
  }
  /// One run of a fresh checker over the list of key 0.
  void Check(std::vector<std::unique_ptr<CSPElement>> elements) {
    auto& list = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0)->Elements();
    list.clear();
    for (auto& e : elements) list.push_back(std::move(e));
    CSPRuleChecker(&m_data).Run();
  }
  int32_t InserterOnState() {
    CCstOptionsInfo info;
    m_data.GetConstrainedOptions(0, 0, "SPTray8Inserter", info);
    for (const auto& e : info.GetList())
      if (e.option == "On") return e.state;
    return 0;
  }

  HANDLE m_printer = nullptr;
  std::unique_ptr<CVNFSingleton> m_holder;
  IUnknown* m_helperUnknown = nullptr;
  IPrintCoreHelperUni* m_helper = nullptr;
  std::vector<uint8_t> m_devmode;
  CDeviceModelMgr m_mgr;
  std::unique_ptr<ICstHandler> m_cst;
  CDataMgr m_data;
};

// A fed front cover of a type the punch refuses and an insert of a coated type: their rules
// are recorded, and the description's rule on coated special pages dims the inserter.
TEST_F(InstalledTemporaryTest, SpecialPagesRulesAreRecordedAndActed) {
  std::vector<std::unique_ptr<CSPElement>> elements;
  elements.push_back(std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Recycled", "Blank",
                                                        "Off", "", 0, 0, kSPFrontCover));
  elements.push_back(
      std::make_unique<CSP_InsertElement>("After", "A4", "White", "Plain", "Off", "", 1, 1, 0, 0));
  EXPECT_EQ(Get("SP_CNST_6624"), "False");
  EXPECT_EQ(InserterOnState(), 0);
  Check(std::move(elements));
  EXPECT_EQ(Get("SP_CNST_6624"), "True") << "row 1: a fed cover's type not in the punch's list";
  EXPECT_EQ(Get("SP_CNST_PaperType_Coated"), "True");
  EXPECT_EQ(Get("SP_CNST_7031"), "True") << "the list is used";
  EXPECT_EQ(Get("SP_CNST_7645"), "False") << "nothing from the inserter";
  EXPECT_EQ(InserterOnState(), kCstDimOut);

  Check({});
  for (const char* rule : {"SP_CNST_6624", "SP_CNST_PaperType_Coated", "SP_CNST_7031"})
    EXPECT_EQ(Get(rule), "False") << rule;
}

// The kind of the chosen form is kept beside the paper size a favourite stores.
TEST_F(InstalledTemporaryTest, FavouritePaperSizeKeepsItsFormKind) {
  EXPECT_EQ(Get("SelectedFormType"), "Fixed") << "the default A4 is a core form";
  ASSERT_EQ(m_data.SetOptionString("SelectedFormType", "Local"), S_OK);
  CUICmd_Favorite store(&m_data);
  ASSERT_TRUE(store.Add(u"Mine"));
  ASSERT_TRUE(store.StorePaperValue(u"Mine", "PaperSize", u"A5"));
  const std::u16string key = store.GetKeyPath() + u"\\" + Utf8ToWide(WStringToHex(u"Mine"));
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, key, u"PaperSize"), u"A5");
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, key, u"SelectedFormName"), u"A5");
  EXPECT_EQ(host::regString(HKEY_CURRENT_USER, key, u"SelectedFormType"), u"Local");
}

}  // namespace
}  // namespace sp_installed_test
