// tests/pf/ui/screens/resources_test.cpp - what screens ask of the sheet and of the
// resource libraries: the request kind the sheet origin is classified with, and every
// number the plug-in asks of the sample's libraries
#include "qvui/screens/resource_ids.h"

#include "screen_bench.h"

#include "qvui/controls/systemuiinfo.h"
#include "win/devmode.h"
#include "win/resource.h"

#include <gtest/gtest.h>

namespace resources_test {
namespace {

using namespace Qvpf;

using ResourcesTest = pftest::ScreenBenchTest;

// The origin depends on both the kind and the flags. A document sheet gives 2 with flag 0x40 set
// and 3 without it, while a device sheet gives 0 although the flag is set. The extra value is 1
// only for the document sheet with the flag.
TEST_F(ResourcesTest, SheetOriginFollowsTheRequestKind) {
  struct Case {
    const char* name;
    int32_t kind;
    DWORD flags;
    int origin;  // the classification of request kinds 1 (no matching owner), 2, 0
    int extra;
  };
  const Case cases[] = {{"printer preferences", kSheetKindDocument, 0x40, 2, 1},
                        {"document sheet", kSheetKindDocument, 0, 3, 0},
                        {"device sheet", kSheetKindDevice, 0x40, 0, 0}};
  for (const Case& c : cases) {
    // A copy for each case, so the flags of one case do not stay in the bench's own parameters.
    OEMUIPSPARAM params = m_params;
    params.dwFlags = c.flags;
    CSystemUIInfo info(nullptr, &params, nullptr, c.kind);
    // No case expects -1, so a 0 read back shows that the call wrote it.
    int extra = -1;
    EXPECT_EQ(info.GetSheetOrigin(nullptr, &extra), c.origin) << c.name;
    EXPECT_EQ(extra, c.extra) << c.name;
  }
  CPrintingUIInfo printing(m_printer);
  // Both pointers may be null: a caller who wants only the origin can leave out the extra value.
  EXPECT_EQ(printing.GetSheetOrigin(nullptr, nullptr), 4) << "request kind 3";
}

TEST_F(ResourcesTest, EveryNumberAskedIsInTheSampleLibraries) {
  std::u16string strings, layout;
  // Without the library names every lookup below would fail for the same reason, so the test stops
  // here.
  ASSERT_TRUE(m_sd.GetResourceDllNames(u"String", strings));
  ASSERT_TRUE(m_sd.GetResourceDllNames(u"Layout", layout));
  std::vector<uint32_t> ids{ResId::kTreePushSuffix,
                            ResId::kMessage106Caption,
                            ResId::kMessage106Text,
                            ResId::kReadOnlyCaption,
                            ResId::kReadOnlyText,
                            ResId::kHeaderFooterFont,
                            ResId::kPhonebookKey,
                            ResId::kFaxAddressFolder,
                            ResId::kFaxCoverHeading,
                            ResId::kFaxCoverSender,
                            ResId::kFaxCoverSenderDetail,
                            ResId::kDeviceConfigResult,
                            ResId::kDeviceConfigResultDetail};
  ids.insert(ids.end(), std::begin(ResId::kJobCheckMessages), std::end(ResId::kJobCheckMessages));
  for (uint32_t id : ids) {
    std::u16string text;
    // A string that loads but is empty counts as missing too.
    EXPECT_TRUE(m_sd.LoadString(strings, static_cast<int>(id), text) && !text.empty()) << id;
  }
  // The icons are looked up in the layout library, not among the strings.
  for (uint32_t icon : {ResId::kTreeWarningIcon, ResId::kTreeWarningIconLegacy})
    EXPECT_NE(m_sd.FindResourceModule(layout, static_cast<int>(icon), RT_GROUP_ICON), nullptr)
        << icon;
}

}  // namespace
}  // namespace resources_test
