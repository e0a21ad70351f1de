// tests/pf/render/devdata/devdata_fuzz_test.cpp - cut and damaged copies of the sample pair
// Every read over a damaged pair must end in a code (1, 2 or 4), never in a read outside
// the copy; the sanitizer build proves the second half.

#include "render_test_base.h"
#include "sample_devdata.h"

#include "qvrender/rm_memory.h"
#include "qvrender/rm_spool.h"

#include <random>

namespace devdata_fuzz_test {

using pftest::Bytes;

class DevDataFuzzTest : public rendertest::RenderTest {
 protected:
  /// Opens the pair written as given and reads everything the reader offers.
  void exercise(const Bytes& ddd, const Bytes& cdd) {
    pftest::writeHostFile(rendertest::driverFile(u"tq7140.ddd"), ddd);
    pftest::writeHostFile(rendertest::driverFile(u"tq7140.cdd"), cdd);
    DriverData* d = DriverDataOpen(m_printer);
    if (d == nullptr) return;
    for (int kind : kDevDataKindOrder) {
      for (BOOL full : {FALSE, TRUE}) {
        for (DWORD position = 1; position <= 6; ++position) {
          DevDataRecord* r = nullptr;
          int code = DevDataReadRecord(full, &d->ddd, &d->cdd, kind, position, &r);
          ASSERT_TRUE(code == 0 || code == 1 || code == 2 || code == 4) << code;
          ASSERT_EQ(code == 0, r != nullptr);
          DevDataFreeRecord(&r, -1);
        }
      }
    }
    const DWORD values[] = {1, 2, 5, 9, 300, 600};
    for (DWORD id : {1u, 20u, 274u, 4100u, 0x8001u, 0x8002u, 0x8003u, 0x800Bu}) {
      for (const DWORD& v : values) {
        int kind = 0;
        void* out = nullptr;
        int code = DevDataQueryRecord(TRUE, &d->ddd, &d->cdd, id, &v, &kind, &out);
        ASSERT_TRUE(code == 0 || code == 1 || code == 2 || code == 4) << code;
        if (code != 0) continue;
        if (kind == 1) {
          RmFree(out);
        } else {
          auto* r = static_cast<DevDataRecord*>(out);
          DevDataFreeRecord(&r, -1);
        }
      }
    }
    for (int field = 0; field <= 42; ++field) {
      DevDataGetRecordValue(&d->ddd, field, 2, 0);
      RmFree(DevDataGetRecordEntry(&d->ddd, field, 0));
    }
    RmFree(RmBuildFontSubstTable(d));
    DriverDataClose(d);
  }
};

TEST_F(DevDataFuzzTest, CutPairsEndInCodes) {
  const pftest::DevDataWriter w = pftest::sampleDevDataWriter();
  const Bytes ddd = w.ddd(), cdd = w.cdd();
  for (size_t cut = 0; cut < ddd.size(); cut += 7) {
    exercise(Bytes(ddd.begin(), ddd.begin() + cut), cdd);
    if (HasFatalFailure()) return;
  }
  for (size_t cut = 0; cut < cdd.size(); cut += 7) {
    exercise(ddd, Bytes(cdd.begin(), cdd.begin() + cut));
    if (HasFatalFailure()) return;
  }
}

TEST_F(DevDataFuzzTest, FlippedBytesEndInCodes) {
  const pftest::DevDataWriter w = pftest::sampleDevDataWriter();
  const Bytes ddd = w.ddd(), cdd = w.cdd();
  std::mt19937 random(7140);
  for (int round = 0; round < 300; ++round) {
    Bytes a = ddd, b = cdd;
    Bytes& target = round % 2 == 0 ? a : b;
    // Headers, directory and lists are where a flip reaches furthest.
    for (int flips = 0; flips < 3; ++flips) {
      size_t at = random() % target.size();
      target[at] =
          static_cast<uint8_t>(round % 3 == 0 ? 0xFF : target[at] ^ (1u << (random() % 8)));
    }
    exercise(a, b);
    if (HasFatalFailure()) return;
  }
}

}  // namespace devdata_fuzz_test
