// tests/pf/framework/devmode/sample_handler.h - a DEVMODE handler over the sample printer
// A reset host with the sample printer on one core, a description holder of the test's
// own, the core helper, a device-model manager over the printer's DEVMODE and the
// handler; OEMDMPARAM records are built over whole DEVMODEs kept by the test.
#pragma once

#include "qvpf/corekind.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/dme.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/forms.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/vnf_cache.h"
#include "vnf/sample_desc.h"
#include "win/error.h"
#include "win/file.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/system.h"

#include "host/printcore.h"
#include "host/sample_device.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pftest {

using Bytes = std::vector<BYTE>;

/// A whole DEVMODE: the sample's default public part and core part, then \p partSize
/// bytes of a private part (none when 0).
struct WholeDevmode {
  WholeDevmode(host::CoreDriver core, DWORD partSize)
      : bytes(host::defaultDevmode(host::kSamplePrinterName, core)) {
    partAt = bytes.size();
    bytes.resize(partAt + partSize, 0);
    dm()->dmDriverExtra = static_cast<WORD>(dm()->dmDriverExtra + partSize);
  }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  BYTE* part() { return bytes.data() + partAt; }
  Bytes bytes;
  size_t partAt = 0;
};

/// A stored default of \p size bytes whose header says \p sizeField and \p version.
inline Bytes StoredPart(DWORD size, DWORD sizeField, DWORD version = Qvpf::kQvpfVersion) {
  Bytes b(size, 0xA5);
  Bytes header(32);
  Qvpf::StampPrivateDevmodeHeader(header.data(), sizeField);
  std::memcpy(header.data() + 8, &version, 4);
  std::memcpy(header.data() + 20, &version, 4);
  std::memcpy(b.data(), header.data(), std::min<size_t>(size, 32));
  return b;
}

/// The handler with its protected steps open to the tests.
class HandlerProbe : public Qvpf::CDevmodeHandler {
 public:
  using CDevmodeHandler::CDevmodeHandler;
  using CDevmodeHandler::GetFormSize;
  using CDevmodeHandler::SaveDefaultToFile;
  using CDevmodeHandler::SyncBypassPaperType;
  using CDevmodeHandler::SyncOutputColor;
  Qvpf::DmeTable* Table() { return m_dme; }
};

class SampleHandlerTest : public ::testing::Test {
 protected:
  explicit SampleHandlerTest(host::CoreDriver core = host::CoreDriver::Unidrv) : m_core(core) {}

  void SetUp() override {
    host::resetAll();
    Qvpf::CForm::ResetProcessState();
    host::installSampleDevice(m_core);
    host::setLocaleInfo(LOCALE_IPAPERSIZE, u"9");  // A4
    Qvpf::SetCoreKind(IsUnidrv() ? Qvpf::kCoreKindUnidrv : Qvpf::kCoreKindPostScript);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
    m_holder = std::make_unique<Qvpf::CVNFSingleton>();
    m_helperUnknown = host::createCoreHelper(host::kSamplePrinterName);
    ASSERT_NE(m_helperUnknown, nullptr);
    void* core = nullptr;
    ASSERT_EQ(m_helperUnknown->QueryInterface(
                  IsUnidrv() ? IID_IPrintCoreHelperUni : IID_IPrintCoreHelperPS, &core),
              S_OK);
    m_helper = static_cast<IPrintCoreHelper*>(core);
    m_public = host::defaultDevmode(host::kSamplePrinterName, m_core);
  }
  void TearDown() override {
    m_handler.reset();
    m_mgr.reset();
    m_holder.reset();
    Qvpf::CForm::ResetProcessState();
    if (m_helper != nullptr) m_helper->Release();
    if (m_helperUnknown != nullptr) m_helperUnknown->Release();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
  }

  bool IsUnidrv() const { return m_core == host::CoreDriver::Unidrv; }

  /// A new handler of \p ownerKind (the previous one is deleted first).
  HandlerProbe& Handler(int32_t ownerKind = Qvpf::kDevmodeOwnerUi) {
    m_handler.reset();
    m_handler = std::make_unique<HandlerProbe>(m_printer, ownerKind, m_holder.get());
    return *m_handler;
  }
  /// The manager over the printer's DEVMODE and the holder's description, initialised.
  Qvpf::IDeviceModelMgr& Manager() {
    if (m_mgr != nullptr) return *m_mgr;
    m_mgr = std::make_unique<Qvpf::CDeviceModelMgr>();
    m_mgr->SetPrinterHandle(m_printer);
    m_mgr->SetDeviceDescription(m_holder->Get(m_printer));
    m_mgr->SetPublicDevmode(reinterpret_cast<DEVMODEW*>(m_public.data()));
    if (IsUnidrv()) {
      m_mgr->SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(m_helper));
    } else {
      m_mgr->SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(m_helper));
    }
    EXPECT_EQ(m_mgr->Initialize(true), S_OK);
    return *m_mgr;
  }

  /// A request over \p in and \p out (either may be null) with \p out's part as the
  /// output buffer of \p bufSize bytes.
  OEMDMPARAM Request(WholeDevmode* in, WholeDevmode* out, DWORD bufSize) {
    OEMDMPARAM p{};
    p.cbSize = sizeof p;
    p.hPrinter = m_printer;
    p.pPublicDMIn = in != nullptr ? in->dm() : nullptr;
    p.pOEMDMIn = in != nullptr ? in->part() : nullptr;
    p.pPublicDMOut = out != nullptr ? out->dm() : nullptr;
    p.pOEMDMOut = out != nullptr ? out->part() : nullptr;
    p.cbBufSize = bufSize;
    return p;
  }
  /// The default part built by a fresh UI handler through the manager.
  Bytes BuildDefault(int32_t ownerKind = Qvpf::kDevmodeOwnerUi) {
    HandlerProbe& h = Handler(ownerKind);
    const DWORD size = h.GetPrivateDevmodeSize();
    WholeDevmode in(m_core, 0), out(m_core, size);
    OEMDMPARAM p = Request(&in, &out, size);
    EXPECT_EQ(h.BuildDefaultDevmode(&p, &Manager()), S_OK);
    return Bytes(out.part(), out.part() + size);
  }

  /// "Default OEM DevMode" as printer data; empty when absent.
  Bytes StoredDefault() {
    Bytes data(Qvpf::kDefaultDevmodeCapacity);
    DWORD type = 0, needed = 0;
    if (GetPrinterDataExW(m_printer, u"PrinterDriverData", Qvpf::kDefaultDevmodeValueRead, &type,
                          data.data(), static_cast<DWORD>(data.size()), &needed) != ERROR_SUCCESS)
      return {};
    data.resize(needed);
    return data;
  }
  void StoreDefault(const Bytes& data) {
    ASSERT_EQ(SetPrinterDataExW(m_printer, u"PrinterDriverData", Qvpf::kDefaultDevmodeValueWrite,
                                REG_BINARY, data.data(), static_cast<DWORD>(data.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  static std::u16string VnfmPath() { return vnftest::kSampleFolder + u"tq7140.vnfm"; }
  static Bytes ReadVnfm() {
    HANDLE f = CreateFileW(VnfmPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    Bytes data(Qvpf::kDefaultDevmodeCapacity + 16);
    DWORD read = 0;
    ReadFile(f, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    CloseHandle(f);
    data.resize(read);
    return data;
  }
  static void WriteVnfm(const Bytes& data) {
    HANDLE f = CreateFileW(VnfmPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(f);
  }
  /// The core option of \p feature in \p dm as the core helper reads it.
  std::string CoreOption(DEVMODEW* dm, const char* feature) {
    PCSTR option = nullptr;
    if (FAILED(m_helper->GetOption(dm, DWORD{dm->dmSize} + dm->dmDriverExtra, feature, &option)) ||
        option == nullptr)
      return "(failed)";
    return option;
  }

  host::CoreDriver m_core;
  HANDLE m_printer = nullptr;
  std::unique_ptr<Qvpf::CVNFSingleton> m_holder;
  IUnknown* m_helperUnknown = nullptr;
  IPrintCoreHelper* m_helper = nullptr;
  Bytes m_public;
  std::unique_ptr<Qvpf::CDeviceModelMgr> m_mgr;
  std::unique_ptr<HandlerProbe> m_handler;
};

}  // namespace pftest
