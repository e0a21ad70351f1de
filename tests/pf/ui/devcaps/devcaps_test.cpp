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

using BinList = std::vector<std::pair<WORD, std::u16string>>;

/// DC_BINS and DC_BINNAMES of the sample printer side by side; each name must end inside
/// its 24-unit slot.
BinList AnsweredBins() {
  auto caps = [](WORD index, void* output) {
    return DeviceCapabilitiesW(host::kSamplePrinterName, nullptr, index,
                               static_cast<LPWSTR>(output), nullptr);
  };
  const int count = caps(DC_BINS, nullptr);
  BinList bins;
  if (count <= 0) return bins;
  std::vector<WORD> numbers(static_cast<size_t>(count));
  std::vector<WCHAR> names(static_cast<size_t>(count) * 24, u'?');
  EXPECT_EQ(caps(DC_BINS, numbers.data()), count);
  EXPECT_EQ(caps(DC_BINNAMES, names.data()), count);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const WCHAR* slot = names.data() + i * 24;
    const WCHAR* end = std::char_traits<char16_t>::find(slot, 24, u'\0');
    EXPECT_NE(end, nullptr) << i;
    bins.emplace_back(numbers[i], end != nullptr ? std::u16string(slot, end) : u"");
  }
  return bins;
}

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

TEST_F(DevCapsTest, BinsAreTheirDevmodeNumbersThenTheEmulatedOnes) {
  // "*DdmMap:" numbers Auto 7, Tray1 1, Tray2 3, Manual 4; the model's .cfg lets an
  // application's 14 mean tray 1 and 5 manual feed, so these two follow under their bins'
  // names. (The names themselves are checked where the plug-in is loaded once only.)
  const BinList bins = AnsweredBins();
  std::vector<WORD> numbers;
  for (const auto& bin : bins) numbers.push_back(bin.first);
  ASSERT_EQ(numbers, (std::vector<WORD>{7, 1, 3, 4, 14, 5}));
  EXPECT_EQ(bins[4].second, bins[1].second);
  EXPECT_EQ(bins[5].second, bins[3].second);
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
  EXPECT_EQ(StoredResult(u"DC_BINNAMES_LONGTIME"), 6);
  EXPECT_NE(StoredResult(u"DC_MAXEXTENT_LONGTIME"), -1);
  EXPECT_NE(StoredResult(u"DC_MINEXTENT_LONGTIME"), -1);
  // The sample's description lists no "Resolution" options: nothing to store.
  EXPECT_EQ(StoredResult(u"DC_ENUMRESOLUTIONS_LONGTIME"), -1);
  EXPECT_NE(StoredResult(u"DC_COLORDEVICE_LONGTIME"), -1);
  EXPECT_NE(StoredResult(u"DC_STAPLE_LONGTIME"), -1);
}

// --- Bins of an edited description (a process of their own) -----------------------------

class DevCapsBinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice();
    host::setOsVersion(6, 2, 9200);
    const std::u16string folder = std::u16string(host::kDriverFolder) + u"\\";
    // The application picks the tray.
    pftest::EditInstalledFile(folder + u"tq7140_prepare.vnfi", "*Feature: PaperTraySelectionMethod",
                              {{"*DefaultOption: Driver", "*DefaultOption: Application"}});
    // A fifth bin numbered 261, which the .cfg lets an application's 7 (automatic) mean.
    pftest::EditInstalledFile(folder + u"tq7140.vnf", "*Feature: InputBin",
                              {{"        *DdmMap: 4\n    }\n",
                                "        *DdmMap: 4\n    }\n    *Option: Tray3\n    {\n"
                                "        *rcNameID: \"RESDLL.StringRes.44106\"\n"
                                "        *DdmMap: 261\n    }\n"}});
    pftest::EditInstalledFile(folder + u"tq7140.cfg", "[DME,1]",
                              {{"bin.MANUAL=5\n", "bin.MANUAL=5\nbin.TRAY3_LARGE=7\n"}});
    // Two rules hide the adjacent bins Tray1 and Tray2 while "PrepareBench" is "Off".
    pftest::EditInstalledFile(folder + u"tq7140_traycombo.vnfi",
                              "*ConstraintsArray: TrayBenchHiddenBin",
                              {{"*ConstraintsArray: TrayBenchHiddenBin\n",
                                "*ConstraintsArray: DevCapsHiddenTray1\n{\n"
                                "    *Constraint: LIST(PrepareBench.Off,NORMAL,NONE)\n"
                                "    *Constraint: LIST(InputBin.Tray1,HIDE,NONE)\n}\n\n"
                                "*ConstraintsArray: DevCapsHiddenTray2\n{\n"
                                "    *Constraint: LIST(PrepareBench.Off,NORMAL,NONE)\n"
                                "    *Constraint: LIST(InputBin.Tray2,HIDE,NONE)\n}\n\n"
                                "*ConstraintsArray: TrayBenchHiddenBin\n"}});
    ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
  }
};

TEST_F(DevCapsBinsTest, FormSourceFirstEmulatedBinsLastHiddenBinsGone) {
  // 15 first, named as the description names an option without a name; Auto is left out,
  // its number 7 now naming bin 261; the emulated numbers follow in the table's order (7
  // takes automatic's place in it, 14 and 5 come after); Tray1 (1) and Tray2 (3) are
  // hidden, the emulated 14 of Tray1 stays.
  const BinList expected = {{15, u"unknown"}, {4, u"Manual Feed"}, {261, u"Tray 3"},
                            {7, u"Tray 3"},   {14, u"Tray 1"},     {5, u"Manual Feed"}};
  EXPECT_EQ(AnsweredBins(), expected);
}

// --- Under PScript5 ---------------------------------------------------------------------

class DevCapsPsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice(host::CoreDriver::PScript5);
    host::setOsVersion(6, 2, 9200);
    // A4 is the country's default paper here (in a Letter country the default is "Letter",
    // which the sample spells "LETTER": no custom-size entry can be made there).
    host::setUserLocale(0x0407);
    // The common forms stay out of the paper list: only the description's sizes count.
    pftest::EditInstalledFile(std::u16string(host::kDriverFolder) + u"\\tq7140_paper.vnfi",
                              "*Feature: pfsst_DisplayUserSize",
                              {{"*DefaultOption: On", "*DefaultOption: Off"}});
    // Letter's DEVMODE number is the spooler's "Letter Small" (2), not its form number 1.
    pftest::EditInstalledFile(std::u16string(host::kDriverFolder) + u"\\tq7140.vnf",
                              "*Option: LETTER", {{"*dmPaperSize: 1", "*dmPaperSize: 2"}});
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

  // The plug-in's papers: A4 and A5 once each, their "*dmPaperSize:" being their form
  // numbers; LETTER twice, the second time under its "*dmPaperSize:" 2 with that spooler
  // form's name and size; then the custom size (256) named after "SpecifySize", with the
  // default paper's size. The same on the first query as on every later one.
  const std::u16string custom = u"Custom Size (%s x %s mm)";  // its "*rcNameID:", 42000
  const std::vector<WORD> numbers = {9, 1, 2, 11, 256};
  const std::vector<std::u16string> names = {u"A4", u"Letter", u"Letter Small", u"A5", custom};
  // The PPD's sizes in points (A4 595 x 842 is 209.90 x 297.04 mm, A5 420 x 595), cut to
  // tenths of a millimetre; the spooler's "Letter Small" is 215.9 x 279.4 mm.
  const std::vector<LONG> sizes = {2099, 2970, 2159, 2794, 2159, 2794, 1481, 2099, 2099, 2970};
  for (int query = 0; query < 2; ++query) {
    SCOPED_TRACE(query);
    ASSERT_EQ(Caps(DC_PAPERS), 5);
    std::vector<WORD> answered(5);
    ASSERT_EQ(Caps(DC_PAPERS, answered.data()), 5);
    EXPECT_EQ(answered, numbers);
    std::vector<WCHAR> slots(5 * 64, u'?');
    ASSERT_EQ(Caps(DC_PAPERNAMES, slots.data()), 5);
    std::vector<std::u16string> answeredNames;
    for (size_t n = 0; n < 5; ++n) {
      const WCHAR* slot = slots.data() + n * 64;
      ASSERT_NE(std::char_traits<char16_t>::find(slot, 64, u'\0'), nullptr) << n;
      answeredNames.emplace_back(slot);
    }
    EXPECT_EQ(answeredNames, names);
    std::vector<LONG> answeredSizes(10);
    ASSERT_EQ(Caps(DC_PAPERSIZE, answeredSizes.data()), 5);
    EXPECT_EQ(answeredSizes, sizes);
  }
  EXPECT_NE(corePapers, 5) << "the core's own list differs";
  // "DuplexOption" is "True" by default in the sample.
  EXPECT_EQ(Caps(DC_DUPLEX), 1);
}

// A process of its own: the plug-in keeps what it answered for its process.
class DevCapsPsLetterTest : public DevCapsPsTest {};

TEST_F(DevCapsPsLetterTest, WithoutItsDefaultPaperTheListAnswersWithoutTheCustomSize) {
  // In a Letter country "PaperSize" defaults to "Letter", an option the sample spells
  // "LETTER": the custom size has no size, and every query answers the other papers.
  host::setUserLocale(0x0409);
  ASSERT_FALSE(host::installUiPlugin(host::kSamplePrinterName, QV_PDUI_BUILT).empty());
  for (int query = 0; query < 2; ++query) {
    SCOPED_TRACE(query);
    ASSERT_EQ(Caps(DC_PAPERS), 4);
    std::vector<WORD> numbers(4);
    ASSERT_EQ(Caps(DC_PAPERS, numbers.data()), 4);
    EXPECT_EQ(numbers, (std::vector<WORD>{9, 1, 2, 11}));
  }
}

}  // namespace
