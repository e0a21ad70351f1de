// tests/pf/framework/devmode/kept_description_test.cpp - models over descriptions loaded
// from one parse kept by the process

#include "sample_handler.h"

#include "qvpf/vnf_desc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kept_description_test {

using pftest::Bytes;

class KeptDescriptionTest : public pftest::SampleHandlerTest {};

// The second holder finds no cache file, so its description is a copy of the parse the
// first one kept: a setting changed in one model does not show in the other.
TEST_F(KeptDescriptionTest, ModelsOverOneKeptParseAreIndependent) {
  const Bytes part = BuildDefault();
  std::filesystem::remove(host::hostPath(std::u16string(host::kDriverFolder) + u"\\" +
                                         host::kSampleDriverName + u".vnfc"));
  auto holder = std::make_unique<Qvpf::CVNFSingleton>();
  auto* description = dynamic_cast<Qvpf::CDeviceDescription_PlugIn_bin*>(holder->Get(m_printer));
  auto* firstDescription =
      dynamic_cast<Qvpf::CDeviceDescription_PlugIn_bin*>(m_holder->Get(m_printer));
  ASSERT_NE(description, nullptr);
  ASSERT_NE(firstDescription, nullptr);
  EXPECT_EQ(description->Block().Bytes(), firstDescription->Block().Bytes());
  EXPECT_NE(description->Block().Bytes().data(), firstDescription->Block().Bytes().data());

  struct Model {
    Bytes publicPart = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    Bytes privatePart;
    Qvpf::CDeviceModelMgr manager;
  };
  Model models[2];
  Qvpf::CDeviceDescription_PlugIn* descriptions[2] = {firstDescription, description};
  for (int i = 0; i < 2; ++i) {
    Model& m = models[i];
    m.privatePart = part;
    m.manager.SetPrinterHandle(m_printer);
    m.manager.SetDeviceDescription(descriptions[i]);
    m.manager.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m.publicPart.data()));
    m.manager.SetPrivateDevmode(m.privatePart.data());
    m.manager.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(m_helper));
    ASSERT_EQ(m.manager.Initialize(true), S_OK);
  }
  ASSERT_EQ(models[0].manager.SetOptionString("Staple", "TopLeft"), S_OK);
  ASSERT_EQ(models[1].manager.SetOptionString("Staple", "DualLeft"), S_OK);
  std::string a, b;
  ASSERT_EQ(models[0].manager.GetOptionString("Staple", a), S_OK);
  ASSERT_EQ(models[1].manager.GetOptionString("Staple", b), S_OK);
  EXPECT_EQ(a, "TopLeft");
  EXPECT_EQ(b, "DualLeft");
  EXPECT_NE(models[0].privatePart, models[1].privatePart);
}

}  // namespace kept_description_test
