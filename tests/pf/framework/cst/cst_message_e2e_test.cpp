// tests/pf/framework/cst/cst_message_e2e_test.cpp - a refused choice on the sample printer
// The sample's manager, rule handler, layout and string library behind the facade: a
// NOTALLOW rule shows its refusal with the constraining settings; chosen silently, no box.

#include "qvpf/datamgr.h"

#include "cst/cst_sample.h"
#include "qvpf/cst_handler.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"
#include "sample_datamgr.h"

#include "host/messagebox.h"
#include "win/error.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <memory>

namespace cst_message_e2e_test {

using namespace Qvpf;

using pftest::SampleDataMgr;

class SampleRefusalTest : public csttest::CstSampleTest {
 protected:
  void SetUp() override {
    CstSampleTest::SetUp();
    m_handler.reset(CCstHandler::Create(m_desc.get(), &m_mgr));
    ASSERT_NE(m_handler, nullptr);
    ASSERT_TRUE(m_layout.Init(m_desc.get(), &m_mgr));
    m_resources = std::make_unique<CResourceHandler>(vnftest::kSampleFolder);
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetLayoutHandler(&m_layout);
    m_data.SetCstHandler(m_handler.get());
    m_data.SetResourceHandler(m_resources.get());
    m_data.description = m_desc.get();
    Setting("Duplex") = "DuplexLongEdge";  // long-edge duplex refuses A5
  }

  std::unique_ptr<ICstHandler> m_handler;
  CLayoutHandler m_layout;
  std::unique_ptr<CResourceHandler> m_resources;
  SampleDataMgr m_data;
  HWND m_owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10040));
};

TEST_F(SampleRefusalTest, ANotAllowRuleShowsTheRefusalWithItsConstrainingSettings) {
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(m_data.SelectOption("PaperSize", std::string("A5"), m_handler.get(), m_owner));
  EXPECT_EQ(Current("PaperSize"), "A4");
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, m_owner);
  EXPECT_EQ(boxes[0].caption, u"Settings Conflict");
  // The sample names the paper sizes and the duplex options.
  EXPECT_EQ(boxes[0].text,
            u"Paper Size: A5 (148 x 210 mm) cannot be used with the following settings.\n"
            u"    2-Sided Printing: Long Edge\n");
  EXPECT_EQ(boxes[0].style, 48u);
}

TEST_F(SampleRefusalTest, ChosenSilentlyTheRefusalShowsNoBox) {
  EXPECT_FALSE(m_data.ApplyConstraintActionSilently("PaperSize", "A5", m_handler.get()));
  EXPECT_EQ(Current("PaperSize"), "A4");
  EXPECT_TRUE(m_data.ApplyConstraintActionSilently("Duplex", "None", m_handler.get()));
  EXPECT_EQ(Current("Duplex"), "None");
  EXPECT_TRUE(host::messageBoxes().empty());
}

}  // namespace cst_message_e2e_test
