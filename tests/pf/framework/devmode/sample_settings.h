// tests/pf/framework/devmode/sample_settings.h - the sample printer with its description
// A reset host with the sample printer open under the Unidrv core, its description
// compiled with a fixed cache key, and a settings router made on demand.
#pragma once

#include "../../support/compiled_description.h"
#include "qvpf/corekind.h"
#include "qvpf/driversettings.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"

#include "sample_printer.h"
#include "vnf/sample_desc.h"

#include <cstring>
#include <memory>
#include <vector>

namespace pftest {

/// A whole DEVMODE with a Unidrv core part of 16 bytes and a stamped private part for
/// \p dataSize bytes of feature data.
struct SampleDevmode {
  static constexpr WORD kCorePartSize = 16;

  explicit SampleDevmode(uint32_t dataSize)
      : partSize((Qvpf::kQvpfHeaderSize + dataSize + 3) & ~3u),
        bytes(sizeof(DEVMODEW) + kCorePartSize + partSize, 0) {
    dm()->dmSize = sizeof(DEVMODEW);
    dm()->dmDriverExtra = static_cast<WORD>(kCorePartSize + partSize);
    std::memcpy(bytes.data() + sizeof(DEVMODEW) + 8, &kCorePartSize, 2);
    Qvpf::StampPrivateDevmodeHeader(part(), partSize);
  }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
  BYTE* part() { return bytes.data() + sizeof(DEVMODEW) + kCorePartSize; }
  BYTE* data() { return part() + Qvpf::kQvpfHeaderSize; }
  DWORD size() const { return static_cast<DWORD>(bytes.size()); }
  DWORD partSize;
  std::vector<BYTE> bytes;
};

class SampleSettingsTest : public SamplePrinterTest {
 protected:
  static constexpr DWORD kSampleKey = 0x1234ABCD;

  void SetUp() override {
    SamplePrinterTest::SetUp();
    Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        pftest::CompileDescriptionFiles(path));
    m_desc->SetFolder(path);
    m_desc->SetKey(kSampleKey);
  }
  void TearDown() override {
    m_settings.reset();
    Qvpf::SetCoreKind(Qvpf::kCoreKindNone);
    SamplePrinterTest::TearDown();
  }

  /// A new router over the sample description (the previous one is deleted first).
  Qvpf::CPrinterDriverSettings& Settings(BYTE* privatePart = nullptr) {
    m_settings.reset();
    m_settings =
        std::make_unique<Qvpf::CPrinterDriverSettings>(m_desc.get(), m_printer, privatePart);
    return *m_settings;
  }

  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  std::unique_ptr<Qvpf::CPrinterDriverSettings> m_settings;
};

}  // namespace pftest
