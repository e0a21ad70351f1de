// tests/pf/render/render_test_base.h - a reset host with the sample printer, as the
// rendering plug-in sees it
// The plug-in's module is a stand-in registered at the driver folder's "pdrender.dll", so
// that the plug-in's folder is the driver folder, as in an installed driver.
#pragma once

#include "devdata_writer.h"
#include "qvrender/devdata.h"
#include "qvrender/rm_module.h"

#include "host/host.h"
#include "host/module.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/module.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendertest {

inline std::u16string driverFile(std::u16string_view name) {
  return std::u16string(host::kDriverFolder) + u"\\" + std::u16string(name);
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    const std::u16string plugin = driverFile(u"pdrender.dll");
    host::registerModule({u"pdrender.dll", plugin, {}, {}});
    m_module = LoadLibraryW(plugin.c_str());
    ASSERT_NE(m_module, nullptr);
    RmSetModuleHandle(m_module);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
  }
  void TearDown() override {
    if (m_printer != nullptr) ClosePrinter(m_printer);
    RmSetModuleHandle(nullptr);
    if (m_module != nullptr) FreeLibrary(m_module);
  }

  /// Writes \p w's pair as <stem>.<ddd extension> and <stem>.cdd into the driver folder and
  /// makes it the printer's only device-data file (first among \p before and \p after).
  void installPair(const pftest::DevDataWriter& w, std::u16string_view stem = u"ddtest",
                   std::u16string_view dddExtension = u"ddd") {
    const std::u16string base = driverFile(stem);
    pftest::writeHostFile(base + u"." + std::u16string(dddExtension), w.ddd());
    pftest::writeHostFile(base + u".cdd", w.cdd());
    setDependentFiles({std::u16string(stem) + u"." + std::u16string(dddExtension)});
  }

  /// Replaces the printer's dependent files (names in the driver folder).
  void setDependentFiles(const std::vector<std::u16string>& names) {
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup.has_value());
    setup->dependentFiles.clear();
    for (const auto& n : names) setup->dependentFiles.push_back(driverFile(n));
    ClosePrinter(m_printer);
    host::addPrinter(*setup);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
  }

  /// Opens the printer's pair; fails the test when it cannot.
  DriverData* open() {
    DriverData* d = DriverDataOpen(m_printer);
    EXPECT_NE(d, nullptr);
    return d;
  }

  HANDLE m_printer = nullptr;
  HMODULE m_module = nullptr;
};

/// A pair opened in SetUp and closed in TearDown.
class OpenPairTest : public RenderTest {
 protected:
  void TearDown() override {
    if (m_data != nullptr) {
      EXPECT_TRUE(DriverDataClose(m_data));
    }
    RenderTest::TearDown();
  }
  /// Installs \p w and opens it.
  void openWriter(const pftest::DevDataWriter& w) {
    installPair(w);
    m_data = DriverDataOpen(m_printer);
    ASSERT_NE(m_data, nullptr);
  }
  int read(int kind, DWORD position, DevDataRecord** out, BOOL full = TRUE) {
    return DevDataReadRecord(full, &m_data->ddd, &m_data->cdd, kind, position, out);
  }
  int readId(int kind, WORD id, DevDataRecord** out, BOOL full = TRUE) {
    return DevDataReadRecordById(full, &m_data->ddd, &m_data->cdd, kind, id, out);
  }

  DriverData* m_data = nullptr;
};

/// Frees a parsed record at the end of a scope.
struct RecordHolder {
  DevDataRecord* record = nullptr;
  ~RecordHolder() { DevDataFreeRecord(&record, -1); }
  template <class T>
  const T& as() const {
    return *static_cast<const T*>(record);
  }
};

/// The call trace file and its lines.
inline constexpr char16_t kTracePath[] = u"C:\\DEBUG_LOG\\WIN2000\\DDI_UM_TRACE_LOG.txt";

inline std::vector<std::string> readTraceLines() {
  std::vector<std::string> lines;
  HANDLE f = CreateFileW(kTracePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return lines;
  std::string text(1 << 20, '\0');
  DWORD read = 0;
  ReadFile(f, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  CloseHandle(f);
  text.resize(read);
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  return lines;
}

}  // namespace rendertest
