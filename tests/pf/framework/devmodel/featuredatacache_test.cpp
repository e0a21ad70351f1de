// tests/pf/framework/devmodel/featuredatacache_test.cpp - feature data caches in printer data

#include "qvpf/devicemodel_plugin.h"

#include "qvpf/printerdata.h"
#include "sample_printer.h"

#include <gtest/gtest.h>

#include <vector>

namespace featuredatacache_test {

using namespace Qvpf;

// Stores feature data caches as binary printer data on the sample printer and checks their byte
// layout and the id rules that decide whether a cache may be read. A cache's bytes and the id sit
// in separate printer data values, so writing a cache leaves the id alone and the tests set it
// themselves through PutId. The id has a second check value, and the two must agree before the
// caches count as consistent. Reading returns a cache when the caller passes the id that the
// printer holds.
class FeatureDataCacheTest : public pftest::SamplePrinterTest {
 protected:
  void PutId(const char16_t* name, uint32_t id) {
    // Spells the id out in little-endian order, so 0x1234 is stored as 34 12 00 00 whatever the
    // host's byte order.
    const BYTE bytes[4] = {static_cast<BYTE>(id), static_cast<BYTE>(id >> 8),
                           static_cast<BYTE>(id >> 16), static_cast<BYTE>(id >> 24)};
    ASSERT_TRUE(SetPrinterDataBytes(m_printer, name, bytes, 4));
  }
  CFeatureDataCache m_cache;
};

TEST_F(FeatureDataCacheTest, WritesTheHeaderBeforeThePayload) {
  std::vector<BYTE> payload(24);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<BYTE>(0xA0 + i);
  ASSERT_TRUE(
      m_cache.WriteFeatureDataCache(m_printer, u"FeatureDataCache_Devmode", payload.data(), 24));
  std::vector<BYTE> stored;
  ASSERT_TRUE(GetPrinterDataBinary(m_printer, u"", u"FeatureDataCache_Devmode", stored));
  ASSERT_EQ(stored.size(), 32u);
  // 0 (4 bytes), version 1 (16 bits), header size 8, 0; then the payload unchanged.
  EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 8),
            (std::vector<BYTE>{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00}));
  EXPECT_EQ(std::vector<BYTE>(stored.begin() + 8, stored.end()), payload);
  // The ids are not touched.
  std::vector<BYTE> id;
  EXPECT_FALSE(GetPrinterDataBinary(m_printer, u"", u"FeatureDataCache_ID", id));
}

TEST_F(FeatureDataCacheTest, MissingIdCountsAsZero) {
  EXPECT_TRUE(m_cache.IsFeatureDataCacheIdCurrent(m_printer, 0));
  EXPECT_FALSE(m_cache.IsFeatureDataCacheIdCurrent(m_printer, 0x1234));
  // Neither value exists yet, so both count as zero and agree.
  EXPECT_TRUE(m_cache.IsFeatureDataCacheConsistent(m_printer));
  PutId(kFeatureDataCacheIdValue, 0x1234);
  EXPECT_TRUE(m_cache.IsFeatureDataCacheIdCurrent(m_printer, 0x1234));
  EXPECT_FALSE(m_cache.IsFeatureDataCacheIdCurrent(m_printer, 0));
  EXPECT_FALSE(m_cache.IsFeatureDataCacheConsistent(m_printer));  // no check value
  PutId(kFeatureDataCacheIdCheckValue, 0x1235);
  EXPECT_FALSE(m_cache.IsFeatureDataCacheConsistent(m_printer));
  PutId(kFeatureDataCacheIdCheckValue, 0x1234);
  EXPECT_TRUE(m_cache.IsFeatureDataCacheConsistent(m_printer));
}

TEST_F(FeatureDataCacheTest, ReadsOnlyUnderTheCurrentId) {
  // The nine bytes not listed are zero.
  const BYTE payload[12] = {1, 2, 3};
  ASSERT_TRUE(m_cache.WriteFeatureDataCache(m_printer, u"FeatureDataCache_Temp", payload, 12));
  PutId(kFeatureDataCacheIdValue, 77);
  DWORD size = 0;
  EXPECT_EQ(m_cache.ReadFeatureDataCache(m_printer, u"FeatureDataCache_Temp", &size, 78), nullptr);
  EXPECT_EQ(m_cache.ReadFeatureDataCache(m_printer, nullptr, &size, 77), nullptr);
  auto data = m_cache.ReadFeatureDataCache(m_printer, u"FeatureDataCache_Temp", &size, 77);
  ASSERT_NE(data, nullptr);
  // The size covers the header too: 8 + 12 = 20 bytes, so the payload starts at data[8], and
  // data[6] is the low byte of the header size.
  ASSERT_EQ(size, 20u);
  EXPECT_EQ(data[6], 8);
  EXPECT_EQ(data[8], 1);
  EXPECT_EQ(data[10], 3);
}

}  // namespace featuredatacache_test
