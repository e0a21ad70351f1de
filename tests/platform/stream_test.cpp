// tests/platform/stream_test.cpp - the memory stream of CreateStreamOnHGlobal, its faults,
// and PropVariantClear

#include <gtest/gtest.h>

#include "host/stream.h"
#include "win/memory.h"
#include "win/propidl.h"

namespace platform_stream_test {

// Gives each test an empty stream over a block that the stream allocates itself and frees with its
// last reference. Tests that make further streams release those themselves.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, when there may be no stream to release.
    if (s != nullptr) s->Release();
  }
  // Moves the stream and returns the new absolute position. It expects success, so seeks that
  // should fail call Seek directly.
  ULONGLONG seek(LONGLONG to, DWORD origin) {
    LARGE_INTEGER m{};
    m.QuadPart = to;
    ULARGE_INTEGER at{};
    EXPECT_EQ(s->Seek(m, origin, &at), S_OK);
    return at.QuadPart;
  }
  IStream* s = nullptr;
};

TEST_F(StreamTest, GrowsWithWritesAndReadsWhatIsThere) {
  ULONG n = 0;
  ASSERT_EQ(s->Write("hello world", 11, &n), S_OK);
  EXPECT_EQ(n, 11u);
  EXPECT_EQ(seek(0, STREAM_SEEK_CUR), 11u);
  // Five back from the end at 11 is 6, where "world" starts.
  EXPECT_EQ(seek(-5, STREAM_SEEK_END), 6u);
  char buf[16] = {};
  ASSERT_EQ(s->Read(buf, sizeof buf, &n), S_OK);  // past the end: what there is
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(std::string(buf, 5), "world");
  // Reading at the very end is no error: the call succeeds with a count of zero, so callers must
  // check the count.
  EXPECT_EQ(s->Read(buf, 4, &n), S_OK);
  EXPECT_EQ(n, 0u);
  LARGE_INTEGER back{};
  back.QuadPart = -1;
  EXPECT_EQ(s->Seek(back, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
  // A write beyond the end fills the gap with zeros.
  EXPECT_EQ(seek(14, STREAM_SEEK_SET), 14u);
  // The content ended at 11, so bytes 11 to 13 become the gap and the size becomes 14 + 1 = 15.
  ASSERT_EQ(s->Write("!", 1, &n), S_OK);
  STATSTG st{};
  // STATFLAG_NONAME leaves the name out, so there is no string to free afterwards.
  ASSERT_EQ(s->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.type, STGTY_STREAM);
  EXPECT_EQ(st.cbSize.QuadPart, 15u);
  const std::vector<uint8_t> bytes = host::streamBytes(s);
  ASSERT_EQ(bytes.size(), 15u);
  EXPECT_EQ(bytes[12], 0);
  EXPECT_EQ(bytes[14], '!');
}

TEST_F(StreamTest, CloneSharesTheBytesWithItsOwnPosition) {
  ULONG n = 0;
  s->Write("abcdef", 6, &n);
  IStream* c = nullptr;
  ASSERT_EQ(s->Clone(&c), S_OK);
  char buf[3] = {};
  EXPECT_EQ(seek(2, STREAM_SEEK_SET), 2u);
  LARGE_INTEGER zero{};
  // The clone goes to 0 while the first stream stays at 2, which shows that the positions are
  // separate.
  c->Seek(zero, STREAM_SEEK_SET, nullptr);
  c->Read(buf, 2, &n);
  EXPECT_EQ(std::string(buf, 2), "ab");
  // Overwrites "cd" at 2 and 3. The clone has read two bytes and also stands at 2, so its next
  // three are "XYe".
  s->Write("XY", 2, &n);
  c->Read(buf, 3, &n);
  EXPECT_EQ(std::string(buf, 3), "XYe");
  IStream* other = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &other), S_OK);
  ULARGE_INTEGER all{}, read{}, written{};
  // Asking for more than there is copies up to the end: 6 of 100 bytes.
  all.QuadPart = 100;
  c->Seek(zero, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(c->CopyTo(other, all, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 6u);
  EXPECT_EQ(host::streamBytes(other), (std::vector<uint8_t>{'a', 'b', 'X', 'Y', 'e', 'f'}));
  other->Release();
  c->Release();
}

TEST_F(StreamTest, FaultsMakeWritesReadsAndSeeksFail) {
  host::StreamFaults f;
  f.writeLimit = 4;
  f.writeError = static_cast<HRESULT>(0x80070070u);
  ASSERT_TRUE(host::setStreamFaults(s, f));
  ULONG n = 0;
  // A write over the limit is partly done: 4 of 6 bytes go in, and the count is set although the
  // call fails.
  EXPECT_EQ(s->Write("abcdef", 6, &n), f.writeError);
  EXPECT_EQ(n, 4u);  // what fits
  // Starting from an empty set drops the write limit, so only the read and seek errors are in
  // force.
  f = {};
  f.readError = E_ACCESSDENIED;
  f.seekError = E_HANDLE;
  host::setStreamFaults(s, f);
  char c;
  EXPECT_EQ(s->Read(&c, 1, &n), E_ACCESSDENIED);
  LARGE_INTEGER zero{};
  EXPECT_EQ(s->Seek(zero, STREAM_SEEK_SET, nullptr), E_HANDLE);
  EXPECT_FALSE(host::setStreamFaults(nullptr, f));
}

TEST_F(StreamTest, GivenBlockIsTheStreamsContentAndStaysWithoutDeleteOnRelease) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 3);
  // A movable block's handle is not a pointer, so it must be locked to fill it.
  std::memcpy(GlobalLock(g), "xyz", 3);
  GlobalUnlock(g);
  IStream* t = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(g, FALSE, &t), S_OK);
  EXPECT_EQ(host::streamBytes(t), (std::vector<uint8_t>{'x', 'y', 'z'}));
  HGLOBAL under = nullptr;
  EXPECT_EQ(GetHGlobalFromStream(t, &under), S_OK);
  EXPECT_EQ(under, g);
  t->Release();
  // With FALSE for delete-on-release the caller still owns the block after the last Release and
  // has to free it.
  EXPECT_EQ(GlobalSize(g), 3u);  // still there
  EXPECT_EQ(GlobalFree(g), nullptr);
  IUnknown* u = nullptr;
  EXPECT_EQ(s->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&u)), S_OK);
  // QueryInterface added a reference, so this Release balances it and TearDown still has its own.
  u->Release();
}

TEST(PropVariantTest, ClearFreesWhatTheValueOwns) {
  PROPVARIANT v{};
  v.vt = VT_BSTR;
  // The string and the CLSID below come from the allocators PropVariantClear frees them with,
  // SysAllocString and CoTaskMemAlloc. Memory from elsewhere must not be put in these fields.
  v.bstrVal = SysAllocString(u"text");
  EXPECT_EQ(PropVariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(v.bstrVal, nullptr);
  v.vt = VT_CLSID;
  v.puuid = static_cast<CLSID*>(CoTaskMemAlloc(sizeof(CLSID)));
  EXPECT_EQ(PropVariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v.vt = VT_I4;
  v.lVal = 5;
  // An integer owns nothing, yet its value is wiped too.
  EXPECT_EQ(PropVariantClear(&v), S_OK);
  EXPECT_EQ(v.lVal, 0);
  EXPECT_EQ(PropVariantClear(nullptr), S_OK);
}

}  // namespace platform_stream_test
