// tests/pf/framework/sample_printer.h - a reset host with the sample printer open
#pragma once

#include "host/host.h"
#include "host/sample_device.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

namespace pftest {

/// Resets the host, installs the sample device on \p core and opens its printer.
class SamplePrinterTest : public ::testing::Test {
 protected:
  explicit SamplePrinterTest(host::CoreDriver core = host::CoreDriver::Unidrv) : m_core(core) {}
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice(m_core);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &m_printer, nullptr));
  }
  void TearDown() override {
    if (m_printer != nullptr) ClosePrinter(m_printer);
  }

  HANDLE m_printer = nullptr;

 private:
  host::CoreDriver m_core;
};

}  // namespace pftest
