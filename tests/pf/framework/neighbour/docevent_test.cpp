// tests/pf/framework/neighbour/docevent_test.cpp - escape events of a device context
// The document-event object on the sample printer: the first accepted open request makes
// the settings-interface handler, later escapes go to it with the object's core interface
// and PDL kind, and the handler goes with the object.
#include "ddmif/sample_ddmif.h"

#include "qvpf/docevent.h"

namespace ddmiftest {
namespace {

using Qvpf::kDdmIfOk;

/// A real manager that notes which core interface it was handed.
class CoreNotingManager : public Qvpf::CDeviceModelMgrDdm {
 public:
  // One entry per hand-over, in call order, so the size tells how often a core was set and the
  // last entry which one is current.
  std::vector<std::pair<bool, void*>> cores;  ///< {PScript5, interface}
  void SetCoreHelperPS(IPrintCoreHelperPS* helper) override {
    cores.emplace_back(true, helper);
    CDeviceModelMgrDdm::SetCoreHelperPS(helper);
  }
  void SetCoreHelperUni(IPrintCoreHelperUni* helper) override {
    cores.emplace_back(false, helper);
    CDeviceModelMgrDdm::SetCoreHelperUni(helper);
  }
};

class NotingHandler : public Qvpf::CDdmIfHandler {
 public:
  using CDdmIfHandler::CDdmIfHandler;
  // Borrowed pointer: the manager belongs to the holder of the returned unique_ptr, so this may be
  // read only while that owner lives.
  CoreNotingManager* manager = nullptr;

 protected:
  std::unique_ptr<Qvpf::CDeviceModelMgrDdm> CreateManager() override {
    auto mgr = std::make_unique<CoreNotingManager>();
    manager = mgr.get();
    return mgr;
  }
};

class NotingDocEvent : public Qvpf::CDocEvent {
 public:
  using CDocEvent::CDocEvent;
  NotingHandler* handler = nullptr;

 protected:
  std::unique_ptr<Qvpf::CDdmIfHandler> CreateDdmIfHandler(const DOCEVENT_ESCAPE* escape) override {
    // The open request's own tests first, then a handler that notes its manager's cores.
    std::unique_ptr<Qvpf::CDdmIfHandler> made = CDocEvent::CreateDdmIfHandler(escape);
    // A null from the base means the request was refused, so no handler is made and `handler`
    // stays as it was.
    if (made == nullptr) return nullptr;
    // Only the mode is taken from the handler the base made, which is destroyed on return;
    // printer, core helper and holder come from the object itself.
    auto noting = std::make_unique<NotingHandler>(GetPrinter(), GetCoreHelper(), made->GetMode(),
                                                  GetHolder());
    handler = noting.get();
    return noting;
  }
};

class DocEventTest : public DdmIfTest {
 protected:
  int PdlKind() const { return IsPS() ? Qvpf::kDocEventPdlPScript : Qvpf::kDocEventPdlUnidrv; }
  // The rvalue reference lets a test pass a temporary Escape. It lives until the caller's full
  // expression ends, so its result can still be read after OnEscape has run.
  int32_t Escaped(Qvpf::CDocEvent& doc, Escape&& e, int expectHandled) {
    EXPECT_EQ(doc.OnEscape(e.Event()), expectHandled);
    return e.Result();
  }
};

TEST_P(DocEventTest, TheFirstAcceptedOpenMakesTheHandler) {
  Qvpf::CDocEvent doc(m_printer, m_helper, PdlKind(), m_holder.get());
  // Without a handler, a request that is not an open one answers 0 and leaves the result field as
  // it was.
  EXPECT_EQ(Escaped(doc, Escape(2, 2, 0, Bytes(8)), 0), kUntouched);
  EXPECT_EQ(doc.GetDdmIfHandler(), nullptr);
  Escape other(0, 1000, 1);
  // The same open request, sent with 4607 as the event, is not taken as an open and makes no
  // handler.
  EXPECT_EQ(doc.OnEscape(other.Event(4607)), 0);
  EXPECT_EQ(doc.GetDdmIfHandler(), nullptr);
  EXPECT_EQ(Escaped(doc, Escape(0, 1000, 1), 1), kDdmIfOk);
  ASSERT_NE(doc.GetDdmIfHandler(), nullptr);
  EXPECT_EQ(doc.GetDdmIfHandler()->GetMode(), 1);
  // Once a handler exists, a second open is not handled and its result stays untouched, while the
  // 1001 request that follows still reaches the first handler.
  EXPECT_EQ(Escaped(doc, Escape(0, 1000, 0), 0), kUntouched);
  EXPECT_EQ(Escaped(doc, Escape(0, 1001, 0), 1), kDdmIfOk);
  Escape size(1, 2, 0);
  EXPECT_EQ(doc.OnEscape(size.Event()), 1);
  EXPECT_EQ(size.Size(), doc.GetDdmIfHandler()->GetDevmodeCopy().size());
}

TEST_P(DocEventTest, RequestsCarryThePdlKindAndTheCoreLastPublished) {
  NotingDocEvent doc(m_printer, m_helper, PdlKind(), m_holder.get());
  ASSERT_EQ(Escaped(doc, Escape(0, 1000, 0), 1), kDdmIfOk);
  ASSERT_EQ(Escaped(doc, Escape(0, 1001, 0), 1), kDdmIfOk);
  ASSERT_NE(doc.handler->manager, nullptr);
  CoreNotingManager* mgr = doc.handler->manager;
  ASSERT_EQ(mgr->cores.size(), 1u);
  EXPECT_EQ(mgr->cores[0].first, IsPS());

  IUnknown* otherUnknown = host::createCoreHelper(host::kSamplePrinterName);
  ASSERT_NE(otherUnknown, nullptr);
  void* other = nullptr;
  // QueryInterface adds a reference of its own, so `other` and `otherUnknown` each need a Release
  // at the end.
  ASSERT_EQ(otherUnknown->QueryInterface(IsPS() ? IID_IPrintCoreHelperPS : IID_IPrintCoreHelperUni,
                                         &other),
            S_OK);
  doc.SetCoreHelper(static_cast<IPrintCoreHelper*>(other));
  // The new core has reached the manager by the time the next escape is done, as a second entry in
  // `cores`.
  EXPECT_EQ(Escaped(doc, Escape(1, 2, 0), 1), kDdmIfOk);
  ASSERT_EQ(mgr->cores.size(), 2u);
  EXPECT_EQ(mgr->cores[1].first, IsPS());
  EXPECT_EQ(mgr->cores[1].second, other);
  // The same interface again is no change.
  EXPECT_EQ(Escaped(doc, Escape(1, 2, 0), 1), kDdmIfOk);
  EXPECT_EQ(mgr->cores.size(), 2u);
  // Put the first helper back and send one more escape before `other` is released, because `doc`
  // and its manager outlive the Release calls below.
  doc.SetCoreHelper(m_helper);
  EXPECT_EQ(Escaped(doc, Escape(1, 2, 0), 1), kDdmIfOk);
  static_cast<IPrintCoreHelper*>(other)->Release();
  otherUnknown->Release();
}

TEST_P(DocEventTest, TheHandlerGoesWithTheObject) {
  // Declared outside the block so that the path can still be checked after the object is
  // destroyed.
  std::u16string file;
  {
    Qvpf::CDocEvent doc(m_printer, m_helper, PdlKind(), m_holder.get());
    ASSERT_EQ(Escaped(doc, Escape(0, 1000, 0), 1), kDdmIfOk);
    ASSERT_EQ(Escaped(doc, Escape(0, 1001, 0), 1), kDdmIfOk);
    // The request below needs a buffer of exactly the handler's DEVMODE size, so it is read from
    // the handler after the open and 1001 requests.
    const uint32_t size = static_cast<uint32_t>(doc.GetDdmIfHandler()->GetDevmodeCopy().size());
    ASSERT_EQ(Escaped(doc, Escape(2, 2, 2, Bytes(size)), 1), kDdmIfOk);
    file = Qvpf::Utf8ToWide(doc.GetDdmIfHandler()->GetSettingsFilePath());
    ASSERT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  // Leaving the block destroyed the object and its handler, and the settings file went with them.
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Cores, DocEventTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
