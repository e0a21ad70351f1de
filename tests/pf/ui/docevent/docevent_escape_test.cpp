// tests/pf/ui/docevent/docevent_escape_test.cpp - escape events of a device context
// The document-event object on the sample printer: the first accepted open request makes
// the settings-interface handler, later escapes go to it with the object's core interface
// and PDL kind, and the handler goes with the object.
#include "ddmif/sample_ddmif.h"

#include "qvui/docevent/docevent.h"

namespace ddmiftest {
namespace {

using Qvpf::kDdmIfOk;

/// A real manager that notes which core interface it was handed.
class CoreNotingManager : public Qvpf::CDeviceModelMgrDdm {
 public:
  std::vector<std::pair<bool, void*>> cores;  ///< {PScript5, interface}
  // Both setters note the call first and then pass the helper to the base, so the manager keeps
  // working as the real one while the test counts how often it was handed a core interface.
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
  // Not owned: the pointer is taken in CreateManager before ownership passes to the caller, and
  // stays null until that call. It is good only while the handler keeps its manager.
  CoreNotingManager* manager = nullptr;

 protected:
  std::unique_ptr<Qvpf::CDeviceModelMgrDdm> CreateManager() override {
    auto mgr = std::make_unique<CoreNotingManager>();
    manager = mgr.get();
    return mgr;
  }
};

// Base is the PostScript or the PCL/PLW document-event class, so one set of overrides serves both
// cores.
template <class Base>
class NotingDocEvent : public Base {
 public:
  using Base::Base;
  NotingHandler* handler = nullptr;

 protected:
  std::unique_ptr<Qvpf::CDdmIfHandler> CreateDdmIfHandler(const DOCEVENT_ESCAPE* escape) override {
    // The open request's own tests first, then a handler that notes its manager's cores.
    std::unique_ptr<Qvpf::CDdmIfHandler> made = Base::CreateDdmIfHandler(escape);
    // A refused open request stays refused. Otherwise the base's handler only lends its mode to
    // the noting one and is dropped on return.
    if (made == nullptr) return nullptr;
    auto noting = std::make_unique<NotingHandler>(this->GetPrinter(), this->GetCoreHelper(),
                                                  made->GetMode(), this->GetHolder());
    handler = noting.get();
    return noting;
  }
};

class DocEventTest : public DdmIfTest {
 protected:
  int PdlKind() const { return IsPS() ? Qvpf::kDocEventPdlPScript : Qvpf::kDocEventPdlUnidrv; }
  // Checks the return value and hands back the request's own result. A request nobody took keeps
  // kUntouched there, which tells it apart from one answered with an error.
  int32_t Escaped(Qvpf::CDocEvent& doc, Escape&& e, int expectHandled) {
    EXPECT_EQ(OnEscape(doc, e.Event()), expectHandled);
    return e.Result();
  }
  static int OnEscape(Qvpf::CDocEvent& doc, const DOCEVENT_ESCAPE* escape) {
    return doc.OnEscape(sizeof *escape, const_cast<DOCEVENT_ESCAPE*>(escape), 0, nullptr);
  }
  /// The object of the core, its core helper the test's.
  std::unique_ptr<Qvpf::CDocEvent> Make() {
    auto doc = Qvpf::MakeDocEvent(m_printer, PdlKind(), m_holder.get());
    doc->SetCoreHelper(m_helper);
    return doc;
  }
  // Exactly one of the two out pointers is set, by the core under test; the other keeps the
  // caller's null. The returned pointer owns the object, so the out pointer must not outlive it.
  template <template <class> class Kind>
  std::unique_ptr<Qvpf::CDocEvent> MakeAs(Kind<Qvpf::CDocEventPS>** ps,
                                          Kind<Qvpf::CDocEventPCLPLW>** uni) {
    std::unique_ptr<Qvpf::CDocEvent> doc;
    if (IsPS()) {
      auto made = std::make_unique<Kind<Qvpf::CDocEventPS>>(m_printer, m_holder.get());
      *ps = made.get();
      doc = std::move(made);
    } else {
      auto made = std::make_unique<Kind<Qvpf::CDocEventPCLPLW>>(m_printer, m_holder.get());
      *uni = made.get();
      doc = std::move(made);
    }
    doc->SetCoreHelper(m_helper);
    return doc;
  }
};

// The order matters: a request before any open finds no handler, then the accepted open makes one
// in mode 1, and a second open is left unhandled because the handler exists. Later requests reach
// it.
TEST_P(DocEventTest, TheFirstAcceptedOpenMakesTheHandler) {
  auto made = Make();
  Qvpf::CDocEvent& doc = *made;
  EXPECT_EQ(Escaped(doc, Escape(2, 2, 0, Bytes(8)), 0), kUntouched);
  EXPECT_EQ(doc.GetDdmIfHandler(), nullptr);
  // The same request as the accepted one below, so the escape code 4607 alone is the reason it is
  // turned down.
  Escape other(0, 1000, 1);
  EXPECT_EQ(OnEscape(doc, other.Event(4607)), 0);
  EXPECT_EQ(doc.GetDdmIfHandler(), nullptr);
  EXPECT_EQ(Escaped(doc, Escape(0, 1000, 1), 1), kDdmIfOk);
  ASSERT_NE(doc.GetDdmIfHandler(), nullptr);
  EXPECT_EQ(doc.GetDdmIfHandler()->GetMode(), 1);
  EXPECT_EQ(Escaped(doc, Escape(0, 1000, 0), 0), kUntouched);
  EXPECT_EQ(Escaped(doc, Escape(0, 1001, 0), 1), kDdmIfOk);
  Escape size(1, 2, 0);
  EXPECT_EQ(OnEscape(doc, size.Event()), 1);
  EXPECT_EQ(size.Size(), doc.GetDdmIfHandler()->GetDevmodeCopy().size());
}

TEST_P(DocEventTest, RequestsCarryThePdlKindAndTheCoreLastPublished) {
  NotingDocEvent<Qvpf::CDocEventPS>* ps = nullptr;
  NotingDocEvent<Qvpf::CDocEventPCLPLW>* uni = nullptr;
  auto made = MakeAs<NotingDocEvent>(&ps, &uni);
  Qvpf::CDocEvent& doc = *made;
  // A reference to the field, not a copy: the handler is still null here and is filled in by the
  // open request below.
  NotingHandler*& handler = ps != nullptr ? ps->handler : uni->handler;
  ASSERT_EQ(Escaped(doc, Escape(0, 1000, 0), 1), kDdmIfOk);
  ASSERT_EQ(Escaped(doc, Escape(0, 1001, 0), 1), kDdmIfOk);
  ASSERT_NE(handler->manager, nullptr);
  CoreNotingManager* mgr = handler->manager;
  ASSERT_EQ(mgr->cores.size(), 1u);
  EXPECT_EQ(mgr->cores[0].first, IsPS());

  // A second core helper for the same printer gives a different interface pointer, which the
  // manager must be handed. QueryInterface adds its own reference, so both pointers are released
  // at the end.
  IUnknown* otherUnknown = host::createCoreHelper(host::kSamplePrinterName);
  ASSERT_NE(otherUnknown, nullptr);
  void* other = nullptr;
  ASSERT_EQ(otherUnknown->QueryInterface(IsPS() ? IID_IPrintCoreHelperPS : IID_IPrintCoreHelperUni,
                                         &other),
            S_OK);
  doc.SetCoreHelper(static_cast<IPrintCoreHelper*>(other));
  EXPECT_EQ(Escaped(doc, Escape(1, 2, 0), 1), kDdmIfOk);
  ASSERT_EQ(mgr->cores.size(), 2u);
  EXPECT_EQ(mgr->cores[1].first, IsPS());
  EXPECT_EQ(mgr->cores[1].second, other);
  // The same interface again is no change.
  EXPECT_EQ(Escaped(doc, Escape(1, 2, 0), 1), kDdmIfOk);
  EXPECT_EQ(mgr->cores.size(), 2u);
  // The fixture's helper goes back in, and one more escape carries it to the manager, before the
  // other interface is released; otherwise both would be left holding a released pointer.
  doc.SetCoreHelper(m_helper);
  EXPECT_EQ(Escaped(doc, Escape(1, 2, 0), 1), kDdmIfOk);
  static_cast<IPrintCoreHelper*>(other)->Release();
  otherUnknown->Release();
}

TEST_P(DocEventTest, TheHandlerGoesWithTheObject) {
  std::u16string file;
  {
    auto made = Make();
  Qvpf::CDocEvent& doc = *made;
    ASSERT_EQ(Escaped(doc, Escape(0, 1000, 0), 1), kDdmIfOk);
    ASSERT_EQ(Escaped(doc, Escape(0, 1001, 0), 1), kDdmIfOk);
    const uint32_t size = static_cast<uint32_t>(doc.GetDdmIfHandler()->GetDevmodeCopy().size());
    ASSERT_EQ(Escaped(doc, Escape(2, 2, 2, Bytes(size)), 1), kDdmIfOk);
    file = Qvpf::Utf8ToWide(doc.GetDdmIfHandler()->GetSettingsFilePath());
    // The file must exist first, or the check after the block would also pass for a file that was
    // never written.
    ASSERT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  // The inner block has ended, so the document object and its handler are gone, and the settings
  // file with them.
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Cores, DocEventTest,
                         ::testing::Values(host::CoreDriver::Unidrv, host::CoreDriver::PScript5),
                         CoreName);

}  // namespace
}  // namespace ddmiftest
