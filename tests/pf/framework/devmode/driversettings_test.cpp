// tests/pf/framework/devmode/driversettings_test.cpp - the settings router
#include "qvpf/driversettings.h"

#include "win/error.h"

#include <gtest/gtest.h>

namespace {

using namespace Qvpf;

TEST(CPrinterDriverSettingsTest, WithoutDescriptionNoStoreKnowsAFeature) {
  CPrinterDriverSettings settings(nullptr, nullptr, nullptr);
  std::string value;
  EXPECT_EQ(settings.GetFeatureValue(nullptr, 0, "PaperSize", value), E_FAIL);
  EXPECT_EQ(settings.SetFeatureValue(nullptr, 0, "PaperSize", "A4"), E_FAIL);
  EXPECT_EQ(settings.GetFeatureState(StoreIndex{9}, "PaperSize"), 3);
}

}  // namespace
