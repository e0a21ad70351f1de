// tests/platform/actctx_test.cpp - activation contexts from manifests, the per-thread
// stack of activations, windows that remember theirs, and the isolation-aware calls

#include "win/actctx.h"

#include "host/actctx.h"
#include "host/host.h"
#include "host/module.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/error.h"
#include "win/isolation.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace actctx_test {

constexpr char16_t kResources[] = u"C:\\Drivers\\TQ\\tq7140res.dll";
constexpr char16_t kTestLibrary[] = u"C:\\Windows\\System32\\QvIsolated.dll";

// Starts each test from a reset host with the sample driver files installed, so no activation or
// window is left from the test before.
class ActCtxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
  }
  // Describes a manifest held as a resource of a library. The flag makes lpResourceName count; the
  // id is passed as an integer resource, not as a string. Only the source pointer is kept, so the
  // text must outlive the record.
  static ACTCTXW fromResource(LPCWSTR source, ULONG_PTR id) {
    ACTCTXW a{};
    a.cbSize = sizeof a;
    a.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    a.lpSource = source;
    a.lpResourceName = MAKEINTRESOURCEW(id);
    return a;
  }
  static HANDLE current() {
    // Starts from a value that is neither null nor a real handle, so a call that leaves it
    // unwritten cannot pass for "no context".
    HANDLE h = reinterpret_cast<HANDLE>(0x1);
    EXPECT_TRUE(GetCurrentActCtx(&h));
    // GetCurrentActCtx adds a reference, which is given back at once. The returned handle is for
    // comparing only and keeps nothing alive.
    if (h != nullptr) ReleaseActCtx(h);
    return h;
  }
};

TEST_F(ActCtxTest, ManifestResourceOfALibraryFile) {
  ACTCTXW a = fromResource(kResources, ISOLATIONAWARE_MANIFEST_RESOURCE_ID);
  HANDLE h = CreateActCtxW(&a);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  ReleaseActCtx(h);

  struct Case {
    ACTCTXW record;
    DWORD error;
  };
  ACTCTXW missingId = fromResource(kResources, 7);
  ACTCTXW noFile = fromResource(u"C:\\Drivers\\TQ\\none.dll", 2);
  ACTCTXW small = fromResource(kResources, 2);
  // Smaller than the structure, so the record is refused for its size although source and id are
  // good.
  small.cbSize = 8;
  ACTCTXW noSource = fromResource(nullptr, 2);
  const Case cases[] = {{missingId, ERROR_RESOURCE_NAME_NOT_FOUND},
                        {noFile, ERROR_MOD_NOT_FOUND},
                        {small, ERROR_INVALID_PARAMETER},
                        {noSource, ERROR_INVALID_PARAMETER}};
  for (const Case& c : cases) {
    // Cleared before each call, so a code left by the previous case cannot satisfy the checks.
    SetLastError(0);
    EXPECT_EQ(CreateActCtxW(&c.record), INVALID_HANDLE_VALUE);
    EXPECT_NE(GetLastError(), 0u);
    // For the missing library only some error is required; the other cases must match exactly.
    if (c.error != ERROR_MOD_NOT_FOUND) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

TEST_F(ActCtxTest, ManifestFile) {
  ACTCTXW a{};
  a.cbSize = sizeof a;
  // Without the resource flag, lpSource names the manifest file itself.
  a.lpSource = u"C:\\Drivers\\TQ\\tq7140res.manifest";
  HANDLE h = CreateActCtxW(&a);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  ReleaseActCtx(h);
  a.lpSource = u"C:\\Drivers\\TQ\\missing.manifest";
  SetLastError(0);
  EXPECT_EQ(CreateActCtxW(&a), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(ActCtxTest, NestedActivationAndOutOfOrderDeactivation) {
  ACTCTXW a = fromResource(kResources, 2);
  // Two contexts from one record have handles of their own, which lets the test tell which one is
  // active.
  HANDLE outer = CreateActCtxW(&a);
  HANDLE inner = CreateActCtxW(&a);
  ASSERT_NE(outer, INVALID_HANDLE_VALUE);
  ASSERT_NE(inner, INVALID_HANDLE_VALUE);
  EXPECT_EQ(current(), nullptr);
  // Each activation yields a cookie, and the cookie, not the context handle, is what ends it.
  ULONG_PTR c1 = 0, c2 = 0, c3 = 0;
  ASSERT_TRUE(ActivateActCtx(outer, &c1));
  ASSERT_TRUE(ActivateActCtx(inner, &c2));
  ASSERT_TRUE(ActivateActCtx(nullptr, &c3));  // no context, inside both
  EXPECT_EQ(current(), nullptr);
  // The null activation takes a place on the stack too: the current context is null as it was at
  // the start, but the depth is 3.
  EXPECT_EQ(host::activationDepth(), 3u);
  ASSERT_TRUE(DeactivateActCtx(0, c3));
  EXPECT_EQ(current(), inner);
  // The outer one is not the innermost: refused, nothing popped.
  SetLastError(0);
  EXPECT_FALSE(DeactivateActCtx(0, c1));
  EXPECT_EQ(GetLastError(), ERROR_SXS_INVALID_DEACTIVATION);
  EXPECT_EQ(host::activationDepth(), 2u);
  EXPECT_EQ(current(), inner);
  // A context released while active lives until its activation ends.
  ReleaseActCtx(inner);
  // The activation holds its own reference, so the creator's release does not end the context.
  EXPECT_EQ(current(), inner);
  EXPECT_TRUE(DeactivateActCtx(0, c2));
  EXPECT_EQ(current(), outer);
  EXPECT_TRUE(DeactivateActCtx(0, c1));
  EXPECT_FALSE(DeactivateActCtx(0, c1));  // already gone
  EXPECT_EQ(current(), nullptr);
  ReleaseActCtx(outer);
  ULONG_PTR c = 0;
  // Its activation has ended and the creator's reference is released, so nothing keeps the handle
  // valid.
  EXPECT_FALSE(ActivateActCtx(outer, &c));  // freed
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ActCtxTest, WindowRemembersItsContext) {
  ACTCTXW a = fromResource(kResources, 2);
  HANDLE h = CreateActCtxW(&a);
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(h, &cookie));
  HWND inside = CreateWindowExW(0, u"Button", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(DeactivateActCtx(0, cookie));
  ReleaseActCtx(h);  // the window holds it
  HWND outside = CreateWindowExW(0, u"Button", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  // The window keeps the context that was active at its creation, even after deactivation; the
  // second window was made with none active.
  EXPECT_EQ(host::windowActivationContext(inside), h);
  EXPECT_EQ(host::windowActivationContext(outside), nullptr);
  ULONG_PTR again = 0;
  // Works although the creator has released the handle, because the window's reference keeps the
  // context alive.
  EXPECT_TRUE(ActivateActCtx(h, &again));
  EXPECT_TRUE(DeactivateActCtx(0, again));
  DestroyWindow(inside);
  DestroyWindow(outside);
}

TEST_F(ActCtxTest, IsolationAwareCallsRunInTheCallingModulesManifest) {
  ASSERT_TRUE(host::installLibrary(QV_TEST_LIBRARY, kTestLibrary, QV_TEST_LIBRARY_RESOURCES));
  HMODULE lib = LoadLibraryW(kTestLibrary);
  ASSERT_NE(lib, nullptr) << host::moduleLoadError();
  using IsolatedDialog = INT_PTR (*)(HANDLE*);
  auto isolated = reinterpret_cast<IsolatedDialog>(GetProcAddress(lib, "QvTestIsolatedDialog"));
  ASSERT_NE(isolated, nullptr);
  HANDLE inside = nullptr;
  // 7 is the dialog's result; the handle written to inside shows that a context was active during
  // the call.
  EXPECT_EQ(isolated(&inside), 7);
  EXPECT_NE(inside, nullptr);
  // The wrapper must undo its activation before returning, or later calls on this thread would run
  // in the library's context.
  EXPECT_EQ(host::activationDepth(), 0u);
  // A failed activation: the call's failure value, and the dialog is never made.
  host::failActivations(1);
  // Counted beforehand, so an unchanged number proves that the failed call made no dialog.
  const size_t shown = host::dialogs().size();
  EXPECT_EQ(isolated(&inside), -1);
  EXPECT_EQ(host::dialogs().size(), shown);
  EXPECT_EQ(host::activationDepth(), 0u);
  FreeLibrary(lib);
}

TEST_F(ActCtxTest, ProgramWithoutManifestRunsWithoutContext) {
  HMODULE self = nullptr;
  // Finds the module that contains this function. The reference count stays unchanged, so self
  // must not be freed.
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ActCtxTest::current), &self));
  EXPECT_EQ(self, GetModuleHandleW(nullptr));
  // An activation attempt would now fail and no window would be made, so the window below proves
  // that none took place.
  host::failActivations(1);  // nothing to activate: not used
  HWND w = IsolationAwareCreateWindowExW(0, u"Button", u"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                         nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(host::windowActivationContext(w), nullptr);
  DestroyWindow(w);
}

}  // namespace actctx_test
