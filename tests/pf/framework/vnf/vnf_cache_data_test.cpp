// tests/pf/framework/vnf/vnf_cache_data_test.cpp - answer cache and attribute cache
#include "qvpf/vnf_cache_data.h"

#include "sample_desc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vnf_cache_data_test {

using namespace Qvpf;

// Exercises two caches: one keeps typed answers under a string key, the other is a process-wide
// instance that remembers value pointers by node and keyword. Bytes makes the heap buffers,
// terminator included, that are handed over to the answer cache. The attribute cache tests take
// their pointers from the sample description, so a hit is checked by address and not by text.
std::unique_ptr<BYTE[]> Bytes(const char* text) {
  auto data = std::make_unique<BYTE[]>(std::strlen(text) + 1);
  std::memcpy(data.get(), text, std::strlen(text) + 1);
  return data;
}

TEST(DataCacheTest, AddReplacesAndFindAnswersTheStoredEntry) {
  CDataCache cache;
  // A miss is reported by the return value alone; all three outputs may be null.
  EXPECT_FALSE(cache.Find("*%*PaperSize*%**%*DisplayName*%*", nullptr, nullptr, nullptr));
  // The size counts the terminator: ten characters and a zero make 11, as "A4" below makes 3.
  cache.Add("k", 5, Bytes("Paper Size"), 11);
  uint32_t type = 0, size = 0;
  const BYTE* data = nullptr;
  ASSERT_TRUE(cache.Find("k", &type, &data, &size));
  EXPECT_EQ(type, 5u);
  EXPECT_EQ(size, 11u);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "Paper Size");

  cache.Add("k", 6, Bytes("A4"), 3);
  // The entry is looked up again after the replacement, because the earlier data pointer belonged
  // to the replaced entry.
  ASSERT_TRUE(cache.Find("k", &type, &data, &size));
  EXPECT_EQ(type, 6u);
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "A4");

  cache.Add("k", 1, nullptr, 1);  // ignored: the entry stays
  // Outputs are optional on a hit too: data is not asked for here, while type and size are.
  ASSERT_TRUE(cache.Find("k", &type, nullptr, &size));
  EXPECT_EQ(type, 6u);
  // Null data creates no entry under a new key either, so the lookup that follows misses.
  cache.Add("other", 1, nullptr, 1);
  EXPECT_FALSE(cache.Find("other", nullptr, nullptr, nullptr));
}

// The host's reset releases the cache, so each case starts with an empty one.
using AttributeCacheTest = vnftest::SampleDescriptionTest;

// One put followed by one get on the same node, possibly under another keyword.
struct KeywordCase {
  const char* put;
  const char* get;
  bool shared;  // whether the get finds what the put stored
};

// The GPD and PPD keyword maps share one slot in both directions, while *DataType: and *InputType:
// stay apart. The spelling must match exactly, with its case and the closing colon; other keywords
// are not kept at all.
const KeywordCase kKeywordCases[] = {
    {"*OEMDataType:", "*OEMDataType:", true},
    {"*Featuretype:", "*Featuretype:", true},
    {"*GPDKeywordMap:", "*PPDKeywordMap:", true},
    {"*PPDKeywordMap:", "*GPDKeywordMap:", true},
    {"*InputType:", "*InputType:", true},
    {"*Security:", "*Security:", true},
    {"*DataType:", "*DataType:", true},
    {"*FeatureProperty:", "*FeatureProperty:", true},
    {"*DataType:", "*InputType:", false},
    {"*FeatureType:", "*FeatureType:", false},  // not the cached spelling
    {"*DataType", "*DataType", false},
    {"*rcNameID:", "*rcNameID:", false},
};

class AttributeCacheKeywordTest : public AttributeCacheTest,
                                  public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(AttributeCacheKeywordTest, KeepsValuesPerKeywordGroup) {
  const VnfNodeHandle f = Feature("PaperSize");
  // The node's own value serves only as a non-null pointer to recognize; it need not belong to the
  // keyword under test.
  const char* value = Desc().GetNodeValue(&f);
  CAttributeCache_Singleton* cache = CAttributeCache_Singleton::GetInstance();
  cache->Put(&f, GetParam().put, value);
  EXPECT_EQ(cache->Get(&f, GetParam().get), GetParam().shared ? value : nullptr);
}
INSTANTIATE_TEST_SUITE_P(Keywords, AttributeCacheKeywordTest, ::testing::ValuesIn(kKeywordCases));

TEST_F(AttributeCacheTest, FirstValueOfANodeStays) {
  const VnfNodeHandle paper = Feature("PaperSize");
  const VnfNodeHandle bin = Feature("InputBin");
  const char* first = nullptr;
  const char* second = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(Desc().GetAttribute(&paper, &first, &size, "*InputType:", 0), 0);
  // A second keyword is read just to get a different pointer; below, both pointers are stored
  // under *InputType:.
  ASSERT_EQ(Desc().GetAttribute(&paper, &second, &size, "*DMOrder:", 0), 0);
  CAttributeCache_Singleton* cache = CAttributeCache_Singleton::GetInstance();
  EXPECT_EQ(CAttributeCache_Singleton::GetInstance(), cache) << "one per process";
  EXPECT_EQ(cache->Get(&paper, "*InputType:"), nullptr);
  cache->Put(&paper, "*InputType:", first);
  // The second put for the same node and keyword has no effect: the get below still returns the
  // first pointer.
  cache->Put(&paper, "*InputType:", second);
  EXPECT_EQ(cache->Get(&paper, "*InputType:"), first);
  EXPECT_EQ(cache->Get(&bin, "*InputType:"), nullptr) << "keyed by node";
  // A separately obtained handle to the same node finds the entry, so the address of the handle
  // variable plays no part in the key.
  const VnfNodeHandle samePaper = Feature("PaperSize");
  EXPECT_EQ(cache->Get(&samePaper, "*InputType:"), first);
}

}  // namespace vnf_cache_data_test
