// tests/pf/ui/entry/adc_road_tests.cpp - the device configuration at printer installation
// The spooler adds the sample printer with the built pdui on a local port; the plug-in
// configures the device silently through the local library beside it and saves the
// device options. A process of its own: the sample's family is edited in the host's copy
// of the description, which a pdui loaded earlier would keep as it first read it.
#include "host/adcdevice.h"
#include "host/module.h"
#include "host/printui.h"
#include "host/sample_device.h"
#include "host/spooler.h"
#include "host/system.h"
#include "win/error.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char16_t kOptionsKey[] = u"PrinterDriverData\\DriverSettings\\DeviceOptions";
// The clock at installation, and where the device leaves it once it has answered.
constexpr SYSTEMTIME kInstalled{2026, 3, 2, 10, 9, 30, 0, 0};
constexpr ULONGLONG kDeviceTalks = 90'000;

class AdcRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setOsVersion(6, 2, 9200);
    host::setClock(kInstalled);
    // Printer initialisation configures only the "Tolvar" family, which the description
    // gives as the family's default.
    const std::u16string modify = std::u16string(host::kDriverFolder) + u"\\tq7140_modify.vnfi";
    std::ifstream in(host::hostPath(modify), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const size_t feature = text.find("*Feature: pfsst_DevicePF");
    ASSERT_NE(feature, std::string::npos);
    const std::string standard = "*DefaultOption: Standard";
    const size_t at = text.find(standard, feature);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, standard.size(), "*DefaultOption: Tolvar");
    std::ofstream(host::hostPath(modify), std::ios::binary | std::ios::trunc) << text;

    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
    ASSERT_FALSE(host::installDriverLibrary(host::kSamplePrinterName, QV_ADC_LOCAL_BUILT,
                                            u"tq7140ladc.dll")
                     .empty());
    ASSERT_FALSE(
        host::installDriverLibrary(host::kSamplePrinterName, QV_ADC_NET_BUILT, u"tq7140adc.dll")
            .empty());
    auto& d = host::adcLocal();
    d.targets = {{u"usb-other", 2, u"TQ7140"}, {u"usb-this", 1, u"TQ7140"}};
    d.sts = {{{u"Option", u"HDD"}, 1},
             {{u"Tray 1", u"TrayType"}, 1},
             {{u"Tray 1", u"PaperSize"}, 1},
             {{u"Tray 1", u"MediaType"}, 2}};
    d.onCall = [](const std::string& name) {
      if (name == "PiISetTarget") host::advanceClock(kDeviceTalks);
    };
  }

  /// Deletes the sample printer and adds it again on \p port: the spooler's road.
  static void Reinstall(const char16_t* port) {
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, &all));
    ASSERT_TRUE(DeletePrinter(printer));
    ClosePrinter(printer);
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(host::kSamplePrinterName);
    info.pPortName = const_cast<LPWSTR>(port);
    info.pDriverName = const_cast<LPWSTR>(host::kSampleDriverName);
    info.pPrintProcessor = const_cast<LPWSTR>(u"winprint");
    printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(printer, nullptr);
    ClosePrinter(printer);
  }

  /// The minute of the device options' last save in printer data; -1 when none.
  static int SavedMinute() {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr))
      return -1;
    uint8_t time[16] = {};
    DWORD type = 0, needed = 0;
    const DWORD rc =
        GetPrinterDataExW(printer, kOptionsKey, u"UpdateTime", &type, time, sizeof time, &needed);
    ClosePrinter(printer);
    // SYSTEMTIME field by field: the minute is the sixth 16-bit field.
    return rc == ERROR_SUCCESS && needed == sizeof time ? time[10] | time[11] << 8 : -1;
  }
};

TEST_F(AdcRoadTest, InstallingOnUsbConfiguresTheDeviceLocallyAndSavesItsOptions) {
  Reinstall(u"USB001");
  const auto& d = host::adcLocal();
  // USB001 is port 1: the second target, whose model the driver's name contains.
  EXPECT_EQ(d.target, u"usb-this");
  EXPECT_EQ(d.xmlDir, std::u16string(host::kDriverFolder) + u"\\");
  EXPECT_EQ(d.attaches, 1);
  EXPECT_EQ(d.detaches, 1);
  const auto asked = [&d](const char* name) {
    return std::count(d.calls.begin(), d.calls.end(), std::string(name));
  };
  EXPECT_GT(asked("PiIGetSTSData"), 0) << "the trays were read";
  EXPECT_TRUE(host::adcNetwork().calls.empty());
  // The options were saved again after the device had answered (kind 9), not only at the
  // start of the initialisation.
  EXPECT_EQ(SavedMinute(), kInstalled.wMinute + 1);
}

TEST_F(AdcRoadTest, DeviceNotFoundSavesNothingAfterwards) {
  host::adcLocal().targets = {{u"usb-other", 2, u"TQ7140"}};
  Reinstall(u"USB001");
  EXPECT_EQ(host::adcLocal().attaches, 1);
  EXPECT_EQ(host::adcLocal().detaches, 1);
  EXPECT_EQ(SavedMinute(), kInstalled.wMinute);
}

TEST_F(AdcRoadTest, NetworkPortIsNotConfiguredAtInstallation) {
  Reinstall(u"IP_10.0.0.5");
  EXPECT_EQ(host::adcLocal().attaches, 0);
  EXPECT_TRUE(host::adcNetwork().calls.empty());
  EXPECT_EQ(SavedMinute(), kInstalled.wMinute);
}

}  // namespace
