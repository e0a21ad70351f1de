// tests/pf/support/sp_pages_sample.h - the special-page dialogs' settings over the sample
// SPPagesDataMgr is the sample's facade whose page edits of Add Inserts and Add Exceptions
// ("EDT_D036_InsertPages", "EDT_D037_ExceptionPages") are item kSPPagesEditId; the test
// base sets it up with the sample's constraint handler, layout and resource libraries.
#pragma once

#include "support/sample_manager.h"

#include "qvpf/cst_handler.h"
#include "qvpf/datamgr.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pftest {

inline constexpr int kSPPagesEditId = 1201;

class SPPagesDataMgr : public Qvpf::CDataMgr {
 public:
  bool GetResource(const std::string& name, const std::string& attribute, std::u16string& libraries,
                   uint32_t& id) override {
    if (attribute == "Resource" &&
        (name == "EDT_D036_InsertPages" || name == "EDT_D037_ExceptionPages")) {
      libraries = u"tq7140res.dll";
      id = kSPPagesEditId;
      return true;
    }
    return CDataMgr::GetResource(name, attribute, libraries, id);
  }
};

class SPPagesSampleTest : public SampleManagerTest {
 protected:
  void SetUp() override {
    SampleManagerTest::SetUp();
    if (HasFatalFailure()) return;
    m_cst.reset(Qvpf::CCstHandler::Create(m_desc.get(), &m_mgr));
    ASSERT_NE(m_cst, nullptr);
    ASSERT_TRUE(m_layout.Init(m_desc.get(), &m_mgr));
    m_resources = std::make_unique<Qvpf::CResourceHandler>(vnftest::kSampleFolder);
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetLayoutHandler(&m_layout);
    m_data.SetCstHandler(m_cst.get());
    m_data.SetResourceHandler(m_resources.get());
  }
  void TearDown() override {
    m_cst.reset();
    SampleManagerTest::TearDown();
  }

  std::unique_ptr<Qvpf::ICstHandler> m_cst;
  Qvpf::CLayoutHandler m_layout;
  std::unique_ptr<Qvpf::CResourceHandler> m_resources;
  SPPagesDataMgr m_data;
};

}  // namespace pftest
