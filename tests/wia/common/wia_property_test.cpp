// tests/wia/common/wia_property_test.cpp - the property helpers over an item of the WIA
// service: attach, one read of each kind, missing properties and the holder's states

#include "qvwia/wia_property.h"

#include <gtest/gtest.h>

#include "host/wia.h"

namespace wia_property_test {

using qvwia::WiaPropertyHolder;

// Tests the property helpers against a flatbed item of the host's WIA service. Each test starts
// with an empty holder, attaches it to the fixture's item and then reads or writes through it,
// while the service, addressed by the item's name, removes properties, injects faults and logs the
// traffic. Calls made before attaching are expected to fail with E_POINTER.
class WiaPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    service = std::make_unique<host::WiaService>();
    name = service->addItem(u"Flatbed", WIA_CATEGORY_FLATBED);
    item = service->item(name);
  }
  // Runs before the fixture's members are destroyed, so the item is let go while its service still
  // exists.
  void TearDown() override { item->Release(); }
  std::unique_ptr<host::WiaService> service;
  std::u16string name;
  IWiaItem2* item = nullptr;
};

TEST_F(WiaPropertyTest, ReadsLongsGuidsAndStringsOfTheSampleFlatbed) {
  WiaPropertyHolder h;
  ASSERT_EQ(qvwia::AttachPropertyStorage(h, item), S_OK);
  LONG depth = 0;
  EXPECT_EQ(qvwia::ReadPropertyLong(h, WIA_IPA_DEPTH, &depth), S_OK);
  EXPECT_EQ(depth, 24);
  GUID format{};
  EXPECT_EQ(qvwia::ReadPropertyGuid(h, WIA_IPA_FORMAT, &format), S_OK);
  EXPECT_EQ(format, WiaImgFmt_BMP);
  BSTR profile = nullptr;
  EXPECT_EQ(qvwia::ReadPropertyBstr(h, 71702, &profile), S_OK);
  EXPECT_EQ(std::u16string(profile), u"TQ7140 Scanner.icm");
  // The string belongs to the caller after a successful read.
  SysFreeString(profile);
  // The exact list shows one read per call, in call order, and none logged for attaching.
  EXPECT_EQ(service->propertyReads(), (std::vector<PROPID>{WIA_IPA_DEPTH, WIA_IPA_FORMAT, 71702}));
}

TEST_F(WiaPropertyTest, MissingPropertiesAndBadArguments) {
  WiaPropertyHolder h;
  LONG v = 7;
  EXPECT_EQ(qvwia::ReadPropertyLong(h, WIA_IPA_DEPTH, &v), E_POINTER);  // nothing attached
  EXPECT_EQ(qvwia::AttachPropertyStorage(h, nullptr), E_INVALIDARG);
  ASSERT_EQ(qvwia::AttachPropertyStorage(h, item), S_OK);
  EXPECT_EQ(qvwia::ReadPropertyLong(h, WIA_IPA_DEPTH, nullptr), E_INVALIDARG);
  service->removeProperty(name, 71703);
  // A missing property and one of another type give the same code, so callers cannot tell them
  // apart by it.
  EXPECT_EQ(qvwia::ReadPropertyLong(h, 71703, &v), E_INVALIDARG);
  // A failed read leaves the caller's value as it was.
  EXPECT_EQ(v, 7);
  GUID g{};
  EXPECT_EQ(qvwia::ReadPropertyGuid(h, 424242, &g), E_INVALIDARG);
  EXPECT_EQ(qvwia::ReadPropertyGuid(h, WIA_IPA_DEPTH, &g), E_INVALIDARG);  // a long, no GUID
  BSTR text = nullptr;
  EXPECT_EQ(qvwia::ReadPropertyBstr(h, WIA_IPA_DEPTH, &text), E_INVALIDARG);
  EXPECT_EQ(text, nullptr);
  // Puts the holder back in its unattached state, hence E_POINTER again below.
  qvwia::ReleasePropertyStorage(h);
  EXPECT_EQ(h.storage, nullptr);
  EXPECT_EQ(qvwia::ReadPropertyBstr(h, 71702, &text), E_POINTER);
}

TEST_F(WiaPropertyTest, OptionalReadLeavesAMissingValueAlone) {
  WiaPropertyHolder h;
  LONG v = 7;
  EXPECT_EQ(qvwia::ReadOptionalPropertyLong(h, WIA_IPS_XRES, &v), E_POINTER);
  ASSERT_EQ(qvwia::AttachPropertyStorage(h, item), S_OK);
  EXPECT_EQ(qvwia::ReadOptionalPropertyLong(h, WIA_IPS_XRES, nullptr), E_INVALIDARG);
  EXPECT_EQ(qvwia::ReadOptionalPropertyLong(h, WIA_IPS_XRES, &v), S_OK);
  EXPECT_EQ(v, 300);
  service->removeProperty(name, WIA_IPS_XRES);
  v = 7;
  // Where the plain read answers E_INVALIDARG, the optional one answers S_FALSE. That passes
  // SUCCEEDED, so a caller can preset a default and keep it: 7 stays 7.
  EXPECT_EQ(qvwia::ReadOptionalPropertyLong(h, WIA_IPS_XRES, &v), S_FALSE);
  EXPECT_EQ(v, 7);
}

TEST_F(WiaPropertyTest, WritesOneLongWithNameIdTwo) {
  WiaPropertyHolder h;
  EXPECT_EQ(qvwia::WritePropertyLong(h, WIA_IPS_XPOS, 5), E_POINTER);
  ASSERT_EQ(qvwia::AttachPropertyStorage(h, item), S_OK);
  ASSERT_EQ(qvwia::WritePropertyLong(h, WIA_IPS_XPOS, -41), S_OK);
  EXPECT_EQ(std::get<LONG>(service->properties(name).at(WIA_IPS_XPOS)), -41);
  // The refused write before attaching must not appear in the log.
  ASSERT_EQ(service->propertyWrites().size(), 1u);
  const auto& w = service->propertyWrites()[0];
  EXPECT_EQ(w.item, name);
  EXPECT_EQ(w.id, WIA_IPS_XPOS);
  EXPECT_EQ(w.vt, VT_I4);
  EXPECT_EQ(w.nameFirst, 2u);
  // Set only now, so that the write above succeeds; the service's error must then come back
  // unchanged.
  host::WiaItemFaults faults;
  faults.writeProperties = E_ACCESSDENIED;
  service->setItemFaults(name, faults);
  EXPECT_EQ(qvwia::WritePropertyLong(h, WIA_IPS_XPOS, 1), E_ACCESSDENIED);
}

}  // namespace wia_property_test
