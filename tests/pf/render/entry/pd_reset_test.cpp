// tests/pf/render/entry/pd_reset_test.cpp - resetting a PDEV with a job: the application's
// output colour, over render contexts of the sample printer

#include "context/render_context_base.h"

#include "qvpf/devmodehandler.h"
#include "qvrender/document_info.h"
#include "qvrender/oem_entry.h"
#include "qvrender/rm_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Resets a PDEV into a successor and checks which "OutputColor" the successor ends up with.
// MakeNext() gives the successor "Gray" as its present value and "Color" as its saved one, so the
// result tells whether the saved value was brought back. Reset() then passes both objects to
// ResetPDEV through two DEVOBJ copies. Enable() has to come first, because it makes the context
// that Reset() lends to the old object.
class PdevResetColorTest : public rendertest::RenderContextTest {
 protected:
  // The successor's context is disabled while the base fixture still stands. A test that stopped
  // before MakeNext() has no successor and skips this.
  void TearDown() override {
    if (m_next) DisableContext(m_nextCtx);
    RenderContextTest::TearDown();
  }

  /// A successor object with a job, its own context and "OutputColor" "Gray" now, "Color"
  /// remembered at its enable.
  void MakeNext() {
    m_next = std::make_unique<rendertest::JobPdev>();
    m_next->m_printer = m_printer;
    m_next->m_publicDevmode = Devmode();
    auto manager = std::make_unique<rendertest::InMemoryDdm>();
    manager->settings["OutputColor"] = "Gray";
    // The raw pointer is taken before the manager moves into the object; it stays good as long as
    // m_next keeps that manager.
    m_nextMgr = manager.get();
    m_next->m_manager = std::move(manager);
    m_next->AttachJob(new Qvpf::DocumentInfoUni);
    m_next->m_savedOutputColor = "Color";
    m_next->m_hasSavedOutputColor = true;
    GDIINFO gdi{};
    DEVINFO dev{};
    m_nextCtx = Qvpf::RmEnablePDEV(Devmode(), 0, nullptr, sizeof gdi,
                                   reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev,
                                   rendertest::kContextEngine, nullptr, m_printer, m_object.get());
    ASSERT_NE(m_nextCtx, nullptr);
    m_next->m_renderContext = m_nextCtx;
  }

  HRESULT Reset() {
    DEVOBJ from = m_devobj, to = m_devobj;
    from.pdevOEM = m_object.get();
    to.pdevOEM = m_next.get();
    // The old object borrows the fixture's context for the length of the call and gives it up
    // afterwards, whatever the result.
    m_object->m_renderContext = m_ctx;
    const HRESULT hr = m_entry.ResetPDEV(&from, &to);
    m_object->m_renderContext = nullptr;
    return hr;
  }

  COemUni3 m_entry;
  std::unique_ptr<rendertest::JobPdev> m_next;
  rendertest::InMemoryDdm* m_nextMgr = nullptr;
  Qvpf::RenderPDev* m_nextCtx = nullptr;
};

// The context is fresh from Enable(), with no document or output flags added by the test, so the
// saved "Color" replaces "Gray".
TEST_F(PdevResetColorTest, SavedColourComesBackBeforeTheFirstPageOnly) {
  ASSERT_NE(Enable(), nullptr);
  MakeNext();
  EXPECT_EQ(Reset(), S_OK);
  EXPECT_EQ(m_nextMgr->settings["OutputColor"], "Color");
}

TEST_F(PdevResetColorTest, AfterTheFirstPageTheNewDevmodeKeepsItsColour) {
  ASSERT_NE(Enable(), nullptr);
  MakeNext();
  // Puts the old context into the state of a job whose output has begun. The reset still succeeds,
  // but the saved colour is left alone.
  m_ctx->jobFlags |= Qvpf::kJobDocumentOpen | Qvpf::kJobOutputBegun;
  m_ctx->pageState = 0x1 | 0x2;
  m_ctx->jobMark = 1;
  EXPECT_EQ(Reset(), S_OK);
  EXPECT_EQ(m_nextMgr->settings["OutputColor"], "Gray");
}

TEST_F(PdevResetColorTest, WithoutJobInformationNothingComesBack) {
  ASSERT_NE(Enable(), nullptr);
  MakeNext();
  // Takes the job information away again after MakeNext() attached it; the saved colour is still
  // there but is not applied.
  m_next->AttachJob(nullptr);
  EXPECT_EQ(Reset(), S_OK);
  EXPECT_EQ(m_nextMgr->settings["OutputColor"], "Gray");
}

}  // namespace
