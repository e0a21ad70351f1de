// tests/pf/framework/ddmif/sample_ddmif.h - the settings interface over the sample printer
// A reset host with the sample printer on one core, a description holder of the test's
// own and the core helper; Escape builds request records as an application sends them
// and the fixture plays the document-event object: the first accepted open request makes
// the handler, later events go to Dispatch.
#pragma once

#include "qvpf/corekind.h"
#include "qvpf/ddmif.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/forms.h"
#include "qvpf/vnf_cache.h"
#include "qvpf/codepage.h"
#include "win/file.h"
#include "win/spooler.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"

#include "devmode/sample_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ddmiftest {

using Bytes = std::vector<BYTE>;

/// One request record in an input buffer of its own.
struct Escape {
  /// The record {result, class, code, flags, size = data size + \p sizeDelta}, then
  /// \p data, in an input of 16 + data size bytes.
  Escape(uint16_t cls, uint16_t code, uint32_t flags, const Bytes& data = {},
         int64_t sizeDelta = 0, int32_t result = 0x5A5A5A5A)
      : bytes(16 + data.size()) {
    const uint32_t size = static_cast<uint32_t>(static_cast<int64_t>(data.size()) + sizeDelta);
    std::memcpy(&bytes[0], &result, 4);
    std::memcpy(&bytes[4], &cls, 2);
    std::memcpy(&bytes[6], &code, 2);
    std::memcpy(&bytes[8], &flags, 4);
    std::memcpy(&bytes[12], &size, 4);
    if (!data.empty()) std::memcpy(&bytes[16], data.data(), data.size());
  }
  DOCEVENT_ESCAPE* Event(int escape = Qvpf::kDdmIfEscape) {
    event = {escape, static_cast<int>(bytes.size()), bytes.data()};
    return &event;
  }
  int32_t Result() const {
    int32_t r;
    std::memcpy(&r, &bytes[0], 4);
    return r;
  }
  uint32_t Size() const {
    uint32_t s;
    std::memcpy(&s, &bytes[12], 4);
    return s;
  }
  BYTE* Data() { return bytes.data() + 16; }
  Bytes bytes;
  DOCEVENT_ESCAPE event{};
};

inline constexpr int32_t kUntouched = 0x5A5A5A5A;

class DdmIfTest : public ::testing::TestWithParam<host::CoreDriver> {
 protected:
  void SetUp() override {
    host::resetAll();
    Qvpf::CForm::ResetProcessState();
    host::installSampleDevice(GetParam());
    Qvpf::SetCoreKind(IsPS() ? Qvpf::kCoreKindPostScript : Qvpf::kCoreKindUnidrv);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_holder = std::make_unique<Qvpf::CVNFSingleton>();
    m_helperUnknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helperUnknown, nullptr);
    void* core = nullptr;
    ASSERT_EQ(m_helperUnknown->QueryInterface(
                  IsPS() ? IID_IPrintCoreHelperPS : IID_IPrintCoreHelperUni, &core),
              S_OK);
    m_helper = static_cast<IPrintCoreHelper*>(core);
    SeedPrinterDevmode();
  }

  /// The printer's default DEVMODE made whole: the sample's public and core part and the
  /// plug-in's default part, as the core driver keeps it after its first OEMDM_DEFAULT.
  void SeedPrinterDevmode() {
    pftest::WholeDevmode in(GetParam(), 0);
    Qvpf::CDevmodeHandler handler(m_printer, Qvpf::kDevmodeOwnerUi, m_holder.get());
    const DWORD partSize = handler.GetPrivateDevmodeSize();
    ASSERT_GT(partSize, 0u);
    pftest::WholeDevmode out(GetParam(), partSize);
    OEMDMPARAM p{};
    p.cbSize = sizeof p;
    p.hPrinter = m_printer;
    p.pPublicDMIn = in.dm();
    p.pPublicDMOut = out.dm();
    p.pOEMDMOut = out.part();
    p.cbBufSize = partSize;
    if (FAILED(handler.GetDefaultDevmode(&p))) {
      Qvpf::CDeviceModelMgr mgr;
      mgr.SetPrinterHandle(m_printer);
      mgr.SetDeviceDescription(m_holder->Get(m_printer));
      mgr.SetPublicDevmode(in.dm());
      if (IsPS()) {
        mgr.SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(m_helper));
      } else {
        mgr.SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(m_helper));
      }
      ASSERT_EQ(mgr.Initialize(true), S_OK);
      ASSERT_EQ(handler.BuildDefaultDevmode(&p, &mgr), S_OK);
    }
    PRINTER_INFO_8W info{out.dm()};
    ASSERT_TRUE(SetPrinterW(m_printer, 8, reinterpret_cast<LPBYTE>(&info), 0));
  }
  void TearDown() override {
    m_handler.reset();
    m_holder.reset();
    Qvpf::CForm::ResetProcessState();
    if (m_helper != nullptr) m_helper->Release();
    if (m_helperUnknown != nullptr) m_helperUnknown->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
  }

  bool IsPS() const { return GetParam() == host::CoreDriver::PScript5; }

  /// The document-event object's escape handling: true when the event was handled.
  bool Send(Escape& request, int escape = Qvpf::kDdmIfEscape) {
    if (m_handler == nullptr) {
      m_handler = Qvpf::CDdmIfHandler::Create(m_printer, m_helper, request.Event(escape),
                                              m_holder.get());
      return m_handler != nullptr;
    }
    return m_handler->Dispatch(m_helper, request.Event(escape), IsPS());
  }
  /// Sends \p request and gives its result; a request not handled gives kUntouched.
  int32_t Result(Escape&& request) {
    Send(request);
    return request.Result();
  }
  /// Open in \p mode and load; asserts both answer 1.
  void OpenAndLoad(uint32_t mode = 0) {
    Escape open(0, 1000, mode);
    ASSERT_TRUE(Send(open));
    ASSERT_EQ(open.Result(), Qvpf::kDdmIfOk);
    Escape load(0, 1001, 0);
    ASSERT_TRUE(Send(load));
    ASSERT_EQ(load.Result(), Qvpf::kDdmIfOk);
  }
  /// The size answered by class 1 \p code.
  uint32_t SizeOf(uint16_t code, uint32_t flags = 0) {
    Escape q(1, code, flags);
    EXPECT_TRUE(Send(q));
    EXPECT_EQ(q.Result(), Qvpf::kDdmIfOk);
    return q.Size();
  }

  HANDLE m_printer = nullptr;
  IUnknown* m_helperUnknown = nullptr;
  IPrintCoreHelper* m_helper = nullptr;
  std::unique_ptr<Qvpf::CVNFSingleton> m_holder;
  std::unique_ptr<Qvpf::CDdmIfHandler> m_handler;
};

inline std::string CoreName(const ::testing::TestParamInfo<host::CoreDriver>& info) {
  return info.param == host::CoreDriver::PScript5 ? "PScript" : "Unidrv";
}

}  // namespace ddmiftest
