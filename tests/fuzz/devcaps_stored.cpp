// tests/fuzz/devcaps_stored.cpp - stored capability answers read back
// Outside bytes as the stored values of the sample printer's capability entries: for each
// entry a "Data", "Result" and "UpdateTime" in printer data and in the user's stored and
// recent copies, and the "FormDBTime" values. Every unbound answer is then asked as an
// application asks: the count first, then the list into a buffer of exactly that many
// entries, which must never be written past.

#include "fuzz_sample.h"

#include "qvpf/corekind.h"
#include "qvpf/curuserreg.h"
#include "qvpf/devcaps_handler.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/userreg.h"
#include "qvpf/vnf_cache.h"
#include "win/gdi.h"
#include "win/printcore.h"
#include "win/registry.h"

#include "host/printcore.h"

#include <string>
#include <vector>

namespace {

struct Sample {
  HANDLE printer = nullptr;
  IPrintCoreHelperUni* helper = nullptr;
  std::vector<uint8_t> devmode;
  Qvpf::CVNFSingleton holder;
  Qvpf::CDeviceModelMgr mgr;
  std::u16string userKey;
};

Sample& TheSample() {
  static Sample* sample = [] {
    auto* s = new Sample;
    s->printer = qvfuzz::SamplePrinter();
    Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
    IUnknown* unknown = host::createCoreHelper(host::kSamplePrinterName);
    void* uni = nullptr;
    if (unknown == nullptr || unknown->QueryInterface(IID_IPrintCoreHelperUni, &uni) != S_OK)
      std::abort();
    s->helper = static_cast<IPrintCoreHelperUni*>(uni);
    s->devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    s->mgr.SetPrinterHandle(s->printer);
    s->mgr.SetDeviceDescription(s->holder.Get(s->printer));
    s->mgr.SetPublicDevmode(reinterpret_cast<DEVMODEW*>(s->devmode.data()));
    s->mgr.SetCoreHelperUni(s->helper);
    if (s->mgr.Initialize(true) != S_OK) std::abort();
    if (!Qvpf::GetUserPrinterRegPath(s->printer, s->userKey) ||
        !Qvpf::CCurrentUserRegAccess(s->userKey).WriteDword(u"Probe", 1))
      std::abort();
    return s;
  }();
  return *sample;
}

struct Answered {
  WORD index;
  const char16_t* entry;
  size_t entrySize;  // bytes per listed entry; 0 for a single value
};
constexpr Answered kAnswered[] = {
    {DC_PAPERS, u"DC_PAPERS", 2},
    {DC_PAPERSIZE, u"DC_PAPERSIZE", 8},
    {DC_PAPERNAMES, u"DC_PAPERNAMES", 128},
    {DC_MINEXTENT, u"DC_MINEXTENT", 0},
    {DC_MAXEXTENT, u"DC_MAXEXTENT", 0},
    {DC_BINS, u"DC_BINS", 2},
    {DC_BINNAMES, u"DC_BINNAMES", 48},
    {DC_DUPLEX, u"DC_DUPLEX", 0},
    {DC_ENUMRESOLUTIONS, u"DC_ENUMRESOLUTIONS", 8},
    {DC_STAPLE, u"DC_STAPLE", 0},
    {DC_COLORDEVICE, u"DC_COLORDEVICE", 0},
};

/// The next value: a 16-bit length, then that many bytes (fewer at the input's end).
std::vector<uint8_t> TakeValue(qvfuzz::Reader& in) {
  const size_t n = in.Take<uint16_t>();
  const size_t take = n < in.size() ? n : in.size();
  std::vector<uint8_t> value(in.data(), in.data() + take);
  for (size_t i = 0; i < take; ++i) in.Take<uint8_t>();
  return value;
}

void WritePrinterValue(HANDLE printer, const std::u16string& key, const char16_t* name,
                       const std::vector<uint8_t>& value) {
  SetPrinterDataExW(printer, key.c_str(), name, REG_BINARY, value.data(),
                    static_cast<DWORD>(value.size()));
}

void WriteEntries(Sample& s, qvfuzz::Reader& in) {
  const std::u16string printerCaps = u"PrinterDriverData\\DriverSettings\\Capabilities";
  const std::u16string userCaps = s.userKey + u"\\DriverSettings\\Capabilities";
  WritePrinterValue(s.printer, printerCaps, u"FormDBTime", TakeValue(in));
  const std::vector<uint8_t> userForms = TakeValue(in);
  Qvpf::CCurrentUserRegAccess(userCaps).WriteBinary(u"FormDBTime", userForms.data(),
                                                    static_cast<DWORD>(userForms.size()));
  for (const Answered& a : kAnswered) {
    const std::u16string stored = std::u16string(a.entry) + u"_LONGTIME";
    const std::u16string printerKey = printerCaps + u"\\" + stored;
    const DWORD result = in.Take<uint8_t>();  // small counts, so that sizes can match
    SetPrinterDataExW(s.printer, printerKey.c_str(), u"Result", REG_DWORD,
                      reinterpret_cast<const BYTE*>(&result), sizeof result);
    WritePrinterValue(s.printer, printerKey, u"Data", TakeValue(in));
    WritePrinterValue(s.printer, printerKey, u"UpdateTime", TakeValue(in));
    for (const std::u16string& name : {stored, std::u16string(a.entry)}) {
      Qvpf::CCurrentUserRegAccess user(userCaps + u"\\" + name);
      user.WriteDword(u"Result", in.Take<uint8_t>());
      for (const char16_t* value : {u"Data", u"UpdateTime"}) {
        const std::vector<uint8_t> bytes = TakeValue(in);
        user.WriteBinary(value, bytes.data(), static_cast<DWORD>(bytes.size()));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  Sample& s = TheSample();
  qvfuzz::Reader in(data, size);
  WriteEntries(s, in);
  Qvpf::CDevCaps_Handler handler(&s.mgr, false, s.printer, 1);
  for (const Answered& a : kAnswered) {
    DWORD count = 0;
    if (!handler.Answer(false, a.index, nullptr, 0, &count) || a.entrySize == 0) continue;
    if (count > 4096) continue;
    // Exactly the entries counted: the sanitizers catch a write past them.
    std::vector<uint8_t> output(count * a.entrySize);
    DWORD again = 0;
    if (handler.Answer(false, a.index, output.empty() ? nullptr : output.data(), 0, &again) &&
        output.empty() == false && again != count)
      __builtin_trap();
  }
  return 0;
}
