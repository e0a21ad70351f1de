// tests/platform/com_test.cpp - apartments, the class table, BSTRs and GUID texts

#include "host/com.h"
#include "win/com.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace com_test {

// Exercises COM start-up, object creation through a class table, call security, and the text forms
// of GUIDs and BSTRs. Tests register makeCounted() under kClass, and CoCreateInstance() then
// reaches it to build a Counted object, whose reference count shows who holds it. The ComTest
// fixture resets the host first, so a class registered by one test is unknown to the next. Objects
// are released before CoUninitialize(), and successful initialisations are paired with it.
constexpr CLSID kClass = {
    0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
// An interface that Counted does not answer to, used to make creation fail after the class has
// been found.
constexpr IID kOther = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};

class Counted : public IUnknown {
 public:
  // Only IID_IUnknown is answered, and the caller then owns one more reference. Any other request
  // nulls the out pointer, so no stale address is left behind.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  // The new count is kept in a local because m_refs no longer exists once the object has deleted
  // itself.
  ULONG Release() override {
    ULONG r = --m_refs;
    if (r == 0) delete this;
    return r;
  }

 private:
  // Private, so that outside code cannot delete the object or put it on the stack; Release() is
  // the way it ends.
  virtual ~Counted() = default;
  // Starts at 0, so a creator must take a reference before calling anything that may release one.
  ULONG m_refs = 0;
};

// Holds a temporary reference around QueryInterface(). On success the count goes 1, 2, 1 and the
// caller owns the last one; on failure it goes 1, 0 and Release() deletes the object.
HRESULT makeCounted(IUnknown* outer, REFIID riid, void** ppv) {
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  auto* obj = new Counted;
  obj->AddRef();
  HRESULT hr = obj->QueryInterface(riid, ppv);
  obj->Release();
  return hr;
}

class ComTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(ComTest, ApartmentCallsCount) {
  void* p = nullptr;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  // Two calls balance the S_OK and S_FALSE results above. The refused change of mode took no
  // reference and needs none.
  CoUninitialize();
  CoUninitialize();
}

TEST_F(ComTest, CreatesRegisteredClassesOnly) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  void* p = nullptr;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p),
            REGDB_E_CLASSNOTREG);
  host::registerClass(kClass, makeCounted);
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), S_OK);
  auto* unk = static_cast<IUnknown*>(p);
  // Creation hands over a count of 1, so this gives 2 and the two releases below bring it to 0,
  // which deletes the object.
  EXPECT_EQ(unk->AddRef(), 2u);
  EXPECT_EQ(unk->Release(), 1u);
  EXPECT_EQ(unk->Release(), 0u);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, kOther, &p), E_NOINTERFACE);
  // p still held the address of the deleted object before the failed call, so this shows that
  // failure clears it.
  EXPECT_EQ(p, nullptr);
  CoUninitialize();
}

TEST_F(ComTest, CreationWaitsForTheClassDelay) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  host::registerClass(kClass, makeCounted, 50);
  // The clock starts after registration, so the 50 milliseconds measured are spent in
  // CoCreateInstance().
  auto start = std::chrono::steady_clock::now();
  void* p = nullptr;
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), S_OK);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  static_cast<IUnknown*>(p)->Release();
  CoUninitialize();
}

TEST(ComText, GuidTextRoundTrips) {
  // The text takes 38 characters with its braces, plus the terminator: 39. A buffer of 38 gives 0
  // below.
  WCHAR text[39];
  ASSERT_EQ(StringFromGUID2(kClass, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  EXPECT_EQ(StringFromGUID2(kClass, text, 38), 0);
  CLSID back{};
  // Lower-case digits are accepted, but the braces are required, as the refusal below shows.
  ASSERT_EQ(CLSIDFromString(u"{12345678-9abc-def0-0123-456789abcdef}", &back), S_OK);
  EXPECT_TRUE(IsEqualCLSID(back, kClass));
  EXPECT_EQ(CLSIDFromString(u"12345678-9abc-def0-0123-456789abcdef", &back), CO_E_CLASSSTRING);
  EXPECT_EQ(IID_IUnknown.Data4[0], 0xC0);
}

TEST(ComText, BstrKeepsItsLength) {
  BSTR s = SysAllocString(u"abc");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  // Three UTF-16 units of 2 bytes make 6; the terminator is not counted.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(s)[-1], 6u);  // byte length before the text
  SysFreeString(s);
  void* m = CoTaskMemAlloc(16);
  EXPECT_NE(m, nullptr);
  CoTaskMemFree(m);
}

}  // namespace com_test

namespace com_test {

// The process's call security is set once: later calls, from any thread, are too late.
// Proxy blankets are noted with their values.
TEST_F(ComTest, CallSecurityIsSetOncePerProcess) {
  EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr),
            CO_E_NOTINITIALIZED);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr),
            S_OK);
  EXPECT_TRUE(host::comSecuritySet());
  HRESULT other = S_OK;
  // The second thread enters COM on its own account before trying. join() finishes before other is
  // read, so the capture by reference stays valid.
  std::thread([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    other = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    CoUninitialize();
  }).join();
  EXPECT_EQ(other, RPC_E_TOO_LATE);
  // The count takes in refused calls too: one before initialisation, one accepted, one too late.
  EXPECT_EQ(host::comSecurityCalls(), 3);

  // A null proxy is refused and leaves no record, which is why one blanket is expected further
  // down.
  EXPECT_EQ(
      CoSetProxyBlanket(nullptr, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                        RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE),
      E_INVALIDARG);
  void* p = nullptr;
  host::registerClass(kClass, makeCounted);
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), S_OK);
  auto* proxy = static_cast<IUnknown*>(p);
  EXPECT_EQ(
      CoSetProxyBlanket(proxy, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE),
      S_OK);
  const auto blankets = host::proxyBlankets();
  ASSERT_EQ(blankets.size(), 1u);
  EXPECT_EQ(blankets[0].proxy, proxy);
  // The numbers are the constants passed above: 10 is RPC_C_AUTHN_WINNT, 3 is
  // RPC_C_AUTHN_LEVEL_CALL, and the other 3 is RPC_C_IMP_LEVEL_IMPERSONATE.
  EXPECT_EQ(blankets[0].authnService, 10u);
  EXPECT_EQ(blankets[0].authnLevel, 3u);
  EXPECT_EQ(blankets[0].impLevel, 3u);
  EXPECT_FALSE(blankets[0].principalNamed);
  proxy->Release();
  CoUninitialize();

  // A host reset stands for a new process: security may be set again and the call count returns to
  // 0.
  host::resetAll();
  EXPECT_FALSE(host::comSecuritySet());
  EXPECT_EQ(host::comSecurityCalls(), 0);
}

}  // namespace com_test
