// tests/pf/ui/devcaps/devcaps_test.cpp - device capabilities through DeviceCapabilitiesW
// The built pdui answers on the sample device; the stored answers land in printer data.

#include "host/printui.h"
#include "host/registry.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/printoemui.h"
#include "win/registry.h"
#include "win/spooler.h"

#include "installed_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char16_t* kCapsKey = u"PrinterDriverData\\DriverSettings\\Capabilities\\";

class DevCapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setOsVersion(6, 2, 9200);
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
  }

  static int Caps(WORD index, void* output = nullptr) {
    return DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, index,
                               static_cast<LPWSTR>(output), nullptr);
  }

  /// "Result" of a printer entry; -1 when it is missing.
  static long StoredResult(const std::u16string& entry) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr)) return -1;
    const std::u16string key = kCapsKey + entry;
    DWORD type = 0, value = 0, needed = 0;
    const DWORD rc = GetPrinterDataExW(printer, key.c_str(), u"Result", &type,
                                       reinterpret_cast<BYTE*>(&value), 4, &needed);
    ClosePrinter(printer);
    return rc == ERROR_SUCCESS ? static_cast<long>(value) : -1;
  }
};

TEST_F(DevCapsTest, ConstantAnswersUnderUnidrv) {
  EXPECT_EQ(Caps(DC_TRUETYPE), 7);
  EXPECT_EQ(Caps(DC_ORIENTATION), 90);
  EXPECT_EQ(Caps(DC_COLLATE), 1);
  DWORD nup[2] = {0, 0xFFFFFFFF};
  EXPECT_EQ(Caps(DC_NUP, nup), 1);
  EXPECT_EQ(nup[0], 1u);
  EXPECT_EQ(nup[1], 0xFFFFFFFFu);
  // Left to the core: its own answer (the sample's GPD has no "*MaxCopies:").
  EXPECT_EQ(Caps(DC_COPIES), 999);
}

TEST_F(DevCapsTest, PaperListsAgreeAndNamesAreTerminatedInTheirSlots) {
  const int count = Caps(DC_PAPERS);
  ASSERT_GT(count, 0);
  std::vector<WORD> numbers(static_cast<size_t>(count));
  std::vector<LONG> sizes(static_cast<size_t>(count) * 2);
  std::vector<WCHAR> names(static_cast<size_t>(count) * 64, u'x');
  EXPECT_EQ(Caps(DC_PAPERS, numbers.data()), count);
  EXPECT_EQ(Caps(DC_PAPERSIZE, sizes.data()), count);
  EXPECT_EQ(Caps(DC_PAPERNAMES, names.data()), count);
  for (int i = 0; i < count; ++i) {
    const WCHAR* slot = names.data() + i * 64;
    EXPECT_EQ(std::char_traits<char16_t>::find(slot, 64, u'\0') != nullptr, true) << i;
    EXPECT_GT(sizes[static_cast<size_t>(i) * 2], 0) << i;
  }
  // A4 (dmPaperSize 9) is 4960 x 7015 dots at 600 dpi in the sample: 209.97 x 296.97 mm,
  // cut to whole tenths of a millimetre.
  bool a4 = false;
  for (int i = 0; i < count; ++i)
    if (numbers[static_cast<size_t>(i)] == DMPAPER_A4) {
      a4 = true;
      EXPECT_EQ(sizes[static_cast<size_t>(i) * 2], 2099);
      EXPECT_EQ(sizes[static_cast<size_t>(i) * 2 + 1], 2969);
    }
  EXPECT_TRUE(a4);
}

TEST_F(DevCapsTest, ExtentsSpanThePaperSizes) {
  const DWORD maxExtent = static_cast<DWORD>(Caps(DC_MAXEXTENT));
  const DWORD minExtent = static_cast<DWORD>(Caps(DC_MINEXTENT));
  // A4 of the sample is 2099 x 2969 tenths of a millimetre.
  EXPECT_GE(maxExtent & 0xFFFF, 2099u);
  EXPECT_GE(maxExtent >> 16, 2969u);
  EXPECT_LE(minExtent & 0xFFFF, 2099u);
  EXPECT_LE(minExtent >> 16, 2969u);
  EXPECT_NE(minExtent, 0xFFFFFFFFu);
}

TEST_F(DevCapsTest, AddingThePrinterStoresTheEightAnswers) {
  // The spooler's road: the printer deleted and added again, its driver told each time.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, &all));
  ASSERT_TRUE(DeletePrinter(printer));
  ClosePrinter(printer);
  std::vector<uint8_t> devmode =
      host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(host::kSamplePrinterName);
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = const_cast<LPWSTR>(host::kSampleDriverName);
  info.pPrintProcessor = const_cast<LPWSTR>(u"winprint");
  info.pDevMode = reinterpret_cast<LPDEVMODEW>(devmode.data());
  printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(printer, nullptr);
  ClosePrinter(printer);
  EXPECT_EQ(StoredResult(u"DC_PAPERS_LONGTIME"), Caps(DC_PAPERS));
  EXPECT_EQ(StoredResult(u"DC_PAPERNAMES_LONGTIME"), Caps(DC_PAPERS));
  EXPECT_EQ(StoredResult(u"DC_BINS_LONGTIME"), Caps(DC_BINS));
  EXPECT_NE(StoredResult(u"DC_MAXEXTENT_LONGTIME"), -1);
  EXPECT_NE(StoredResult(u"DC_MINEXTENT_LONGTIME"), -1);
  // The sample's description lists no "Resolution" options: nothing to store.
  EXPECT_EQ(StoredResult(u"DC_ENUMRESOLUTIONS_LONGTIME"), -1);
  EXPECT_NE(StoredResult(u"DC_COLORDEVICE_LONGTIME"), -1);
  EXPECT_NE(StoredResult(u"DC_STAPLE_LONGTIME"), -1);
}

// --- Under PScript5 ---------------------------------------------------------------------

class DevCapsPsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice(host::CoreDriver::PScript5);
    host::setOsVersion(6, 2, 9200);
    // The common forms stay out of the paper list: only the description's sizes count.
    pftest::EditInstalledFile(std::u16string(host::kDriverFolder) + u"\\tq7140_paper.vnfi",
                              "*Feature: pfsst_DisplayUserSize",
                              {{"*DefaultOption: On", "*DefaultOption: Off"}});
  }
  static int Caps(WORD index, void* output = nullptr) {
    return DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, index,
                               static_cast<LPWSTR>(output), nullptr);
  }
  /// The answer and, for a list, its bytes (\p entry bytes an entry).
  static std::pair<int, std::vector<uint8_t>> Answer(WORD index, size_t entry) {
    const int count = Caps(index);
    std::vector<uint8_t> bytes;
    if (entry != 0 && count > 0) {
      bytes.assign(static_cast<size_t>(count) * entry, 0);
      EXPECT_EQ(Caps(index, bytes.data()), count) << index;
    }
    return {count, bytes};
  }
};

struct PsIndex {
  WORD index;
  size_t entry;  // bytes of a list entry; 0 for a single value
};
constexpr PsIndex kLeftToTheCore[] = {
    {DC_MINEXTENT, 0},       {DC_MAXEXTENT, 0},   {DC_BINS, 2},        {DC_BINNAMES, 48},
    {DC_TRUETYPE, 0},        {DC_ORIENTATION, 0}, {DC_COLORDEVICE, 0}, {DC_NUP, 4},
    {DC_ENUMRESOLUTIONS, 8}, {DC_FIELDS, 0},      {DC_COPIES, 0},      {DC_MEDIATYPES, 4}};

TEST_F(DevCapsPsTest, PapersAndDuplexAnsweredTheRestLeftToTheCore) {
  // The core's own answers, before the plug-in is there.
  std::vector<std::pair<int, std::vector<uint8_t>>> core;
  for (const PsIndex& i : kLeftToTheCore) core.push_back(Answer(i.index, i.entry));
  const int corePapers = Caps(DC_PAPERS);
  ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
  for (size_t n = 0; n < std::size(kLeftToTheCore); ++n)
    EXPECT_EQ(Answer(kLeftToTheCore[n].index, kLeftToTheCore[n].entry), core[n])
        << kLeftToTheCore[n].index;

  // The plug-in's papers: A4, LETTER and A5 once each, their "*dmPaperSize:" being their
  // form numbers. The custom size has no display name in the sample, so no entry 256 can be
  // made: the list answers without it, on the first query as on every later one.
  for (int query = 0; query < 2; ++query) {
    SCOPED_TRACE(query);
    ASSERT_EQ(Caps(DC_PAPERS), 3);
    std::vector<WORD> numbers(3);
    ASSERT_EQ(Caps(DC_PAPERS, numbers.data()), 3);
    EXPECT_EQ(numbers, (std::vector<WORD>{9, 1, 11}));
    std::vector<WCHAR> names(3 * 64, u'?');
    ASSERT_EQ(Caps(DC_PAPERNAMES, names.data()), 3);
    for (size_t n = 0; n < 3; ++n) {
      const std::u16string name(names.data() + n * 64);
      EXPECT_FALSE(name.empty()) << n;
      EXPECT_LT(name.size(), 64u) << n;
    }
    EXPECT_EQ(Caps(DC_PAPERSIZE), 3);
  }
  EXPECT_NE(corePapers, 3) << "the core's own list differs";
  // "DuplexOption" is "True" by default in the sample.
  EXPECT_EQ(Caps(DC_DUPLEX), 1);
}

}  // namespace
