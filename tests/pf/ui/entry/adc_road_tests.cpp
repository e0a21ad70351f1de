// tests/pf/ui/entry/adc_road_tests.cpp - the device configuration at printer installation
// The spooler adds the sample printer with the built pdui on a local port; the plug-in
// configures the device silently through the local library beside it and saves the
// device options. A process of its own: the host's copy of the description is edited,
// which a pdui loaded earlier would keep as it first read it.
#include "installed_description.h"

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
#include <string>
#include <vector>

namespace {

constexpr char16_t kOptionsKey[] = u"PrinterDriverData\\DriverSettings\\DeviceOptions";
constexpr char16_t kOptionsPackage[] = u"PackageData_DeviceOptions_Ex";
constexpr uint8_t kPackageMask = 0x5A;  // every stored byte of a package is XORed with it

class AdcRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setOsVersion(6, 2, 9200);
    const std::u16string folder(host::kDriverFolder);
    // Printer initialisation configures only the "Tolvar" family, which the description
    // gives as the family's default; the first tray's paper type is kept as a device
    // option, so that what the device answers lasts in printer data.
    pftest::EditInstalledFile(folder + u"\\tq7140_modify.vnfi", "*Feature: pfsst_DevicePF",
                              {{"*DefaultOption: Standard", "*DefaultOption: Tolvar"}});
    pftest::EditInstalledFile(
        folder + u"\\tq7140_trays.vnfi", "*Feature: PaperType_Tray1",
        {{"*OEMDataType: \"TEMPORARY\"",
          "*OEMDataType: \"EXTERNAL_PRINTERDATA\"\n    *FeatureProperty: \"DEVICE_OPTIONS\""}});
    if (HasFatalFailure()) return;

    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
    ASSERT_FALSE(
        host::installDriverLibrary(host::kSamplePrinterName, QV_ADC_LOCAL_BUILT, u"tq7140ladc.dll")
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

  /// The device options as printer data keeps them, unmasked; empty when missing.
  static std::string SavedOptions() {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr)) return {};
    DWORD type = 0, needed = 0;
    GetPrinterDataExW(printer, kOptionsKey, kOptionsPackage, &type, nullptr, 0, &needed);
    std::string bytes(needed, '\0');
    const DWORD rc = GetPrinterDataExW(printer, kOptionsKey, kOptionsPackage, &type,
                                       reinterpret_cast<LPBYTE>(bytes.data()), needed, &needed);
    ClosePrinter(printer);
    if (rc != ERROR_SUCCESS) return {};
    for (char& c : bytes) c = static_cast<char>(c ^ kPackageMask);
    return bytes;
  }
  static bool Holds(const std::string& block, const char* text) {
    return block.find(text) != std::string::npos;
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
  // Media code 2 is "recycled": the tray's answer was saved with the device options after
  // the run, over the default the initialisation saved first.
  const std::string options = SavedOptions();
  EXPECT_TRUE(Holds(options, "Recycled"));
  EXPECT_FALSE(Holds(options, "Plain"));
}

TEST_F(AdcRoadTest, DeviceNotFoundSavesNothingAfterwards) {
  host::adcLocal().targets = {{u"usb-other", 2, u"TQ7140"}};
  Reinstall(u"USB001");
  EXPECT_EQ(host::adcLocal().attaches, 1);
  EXPECT_EQ(host::adcLocal().detaches, 1);
  const std::string options = SavedOptions();
  EXPECT_TRUE(Holds(options, "Plain"));
  EXPECT_FALSE(Holds(options, "Recycled"));
}

TEST_F(AdcRoadTest, NetworkPortIsNotConfiguredAtInstallation) {
  Reinstall(u"IP_10.0.0.5");
  EXPECT_EQ(host::adcLocal().attaches, 0);
  EXPECT_TRUE(host::adcNetwork().calls.empty());
  EXPECT_TRUE(Holds(SavedOptions(), "Plain"));
}

}  // namespace
