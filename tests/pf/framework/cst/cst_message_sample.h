// tests/pf/framework/cst/cst_message_sample.h - messages over the sample's strings
// A reset host with the sample printer, the facade over a settings map with display names,
// a rule handler that answers macros from a map, and the sample's string library; boxes
// are answered by the scripted message box.
#pragma once

#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvpf/reshandler.h"
#include "sample_printer.h"
#include "support/fake_cst_handler.h"
#include "support/settings_mgr.h"
#include "vnf/sample_desc.h"

#include "host/messagebox.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace msgtest {

inline const std::u16string kLibraries = u"tq7140res.dll";

class MessageSampleTest : public pftest::SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    m_resources = std::make_unique<Qvpf::CResourceHandler>(vnftest::kSampleFolder);
    m_settings.printer = m_printer;
    m_data.SetDeviceModelMgr(&m_settings);
    m_data.SetCstHandler(&m_cst);
    m_data.SetResourceHandler(m_resources.get());
    auto& names = m_settings.displayNames;
    names["PaperSize"] = u"&Paper Size";
    names["Duplex"] = u"2-Sided Printing";
    names["Collate"] = u"Collate(&C)";
    names["InputBin"] = u"Paper Source";
    names["Watermark"] = u"Watermark";
    names["JobName"] = u"Job &Name";
    names["SecurePrintUserID"] = u"User ID";
    names["MailboxNumber"] = u"Mailbox";
    names["RetrieveDocName"] = u"Name\rEDT_D005_RetrieveDocName\rDocument &Name";
    names["RetrieveDocType"] = u"Type\rCMB_D005_RetrieveDocType\rDocument &Type";
    auto& options = m_settings.optionDisplayNames;
    options["PaperSize A4"] = u"A4";
    options["PaperSize A5"] = u"A5";
    options["Duplex DuplexLongEdge"] = u"Long &Edge";
    options["Duplex None"] = u"Off";
    options["Collate Off"] = u"Off";
    options["Collate On"] = u"On";
    options["InputBin Manual"] = u"Manual Feed";
    options["Watermark None"] = u"No Watermark";
    auto& keywords = m_settings.featureKeywords;
    keywords["JobName *MinLength:"] = {"1"};
    keywords["JobName *MaxLength:"] = {"63"};
  }

  /// A message of class \p T over the facade, the sample's libraries and \p m_owner.
  template <class T, class... Args>
  T Make(Args&&... args) {
    return T(&m_data, kLibraries, m_owner, std::forward<Args>(args)...);
  }
  std::vector<host::MessageBoxRecord> Boxes() { return host::messageBoxes(); }
  /// The only box shown; an empty record when there is not exactly one.
  host::MessageBoxRecord OnlyBox() {
    const auto boxes = Boxes();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.size() == 1 ? boxes[0] : host::MessageBoxRecord{};
  }

  HWND m_owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10030));
  pftest::SettingsMgr m_settings;
  pftest::FakeCstHandler m_cst;
  std::unique_ptr<Qvpf::CResourceHandler> m_resources;
  Qvpf::CDataMgr m_data;
};

}  // namespace msgtest
