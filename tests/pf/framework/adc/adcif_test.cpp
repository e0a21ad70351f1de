// tests/pf/framework/adc/adcif_test.cpp - the network and local device channels
#include "adc_device.h"

#include "qvpf/adcif.h"

#include "win/file.h"

#include <cstring>

namespace adctest {
namespace {

using Qvpf::CADCIFLocal;
using Qvpf::CADCIFNet;

// Joins the folder and the name in UTF-16, the form that host::libraryMapped and DeleteFileW take
// here. SetLibrary is given the narrow text from DriverFile instead, so the two forms must not be
// swapped.
std::u16string LibraryPath(std::u16string_view name) {
  return std::u16string(host::kDriverFolder) + u"\\" + std::u16string(name);
}

class AdcNetChannelTest : public pftest::SamplePrinterTest {
 protected:
  // The libraries are installed again for each test, because AMissingLibraryAnswersOne deletes one
  // and the next test must find it in place.
  void SetUp() override {
    SamplePrinterTest::SetUp();
    InstallAdcLibraries();
  }
};

// The accepted path is shared by all CADCIFNet objects rather than held by one. A second object
// may name the same library again, while a different path, an empty text and a null pointer are
// each refused. A new test in this fixture therefore has to name kNetLibrary too.
TEST_F(AdcNetChannelTest, OneLibraryPathPerProcess) {
  CADCIFNet net;
  // Every test of this process names the same library.
  EXPECT_TRUE(net.SetLibrary(DriverFile(kNetLibrary).c_str()));
  // A temporary object repeats the path, which shows that repeating it is accepted even from an
  // object that never set it before.
  EXPECT_TRUE(CADCIFNet().SetLibrary(DriverFile(kNetLibrary).c_str()));
  EXPECT_FALSE(net.SetLibrary(DriverFile(u"TQ7140ADC.DLL").c_str()));
  EXPECT_FALSE(net.SetLibrary("C:\\Other\\tq7140adc.dll"));
  EXPECT_FALSE(net.SetLibrary(""));
  EXPECT_FALSE(net.SetLibrary(nullptr));
  // The four refusals above must leave the accepted path in force, so a device can still be opened
  // through it.
  EXPECT_NE(net.OpenDevice("a", "b", 0), nullptr);
}

// Each call of the network channel maps the library, runs one export and unmaps it again. The test
// makes six calls (open, four value reads, close), so it expects six attaches, six detaches and
// six log entries.
TEST_F(AdcNetChannelTest, TheLibraryIsLoadedAroundEveryCall) {
  CADCIFNet net;
  ASSERT_TRUE(net.SetLibrary(DriverFile(kNetLibrary).c_str()));
  auto& d = host::adcNetwork();
  d.booleans = {{"HardDisk", true}};
  d.integers = {{"MemorySizeInMByte", 512}};
  void* device = net.OpenDevice("res.dll", "dev.dll", 0);
  ASSERT_NE(device, nullptr);
  // The library is already unmapped here although the device is still open. The handle has to stay
  // usable across separate loads, since the reads and the close below pass it on.
  EXPECT_FALSE(host::libraryMapped(LibraryPath(kNetLibrary)));
  WORD flag = 0;
  int32_t number = 0;
  uint32_t unsignedNumber = 0;
  EXPECT_EQ(net.GetValueBoolean(device, "HardDisk", 0, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(net.GetValueInteger(device, "MemorySizeInMByte", 0, &number), 0);
  EXPECT_EQ(number, 512);
  EXPECT_EQ(net.GetValueUInteger(device, "MemorySizeInMByte", 0, &unsignedNumber), 0);
  // A value the device doesn't know answers 1, yet the library was loaded and called for it, so it
  // counts among the six.
  EXPECT_EQ(net.GetValueInteger(device, "Unknown", 0, &number), 1);
  EXPECT_EQ(net.CloseDevice(device), 0);
  EXPECT_EQ(d.attaches, 6);
  EXPECT_EQ(d.detaches, 6);
  EXPECT_FALSE(host::libraryMapped(LibraryPath(kNetLibrary)));
  ASSERT_EQ(d.calls.size(), 6u);
  EXPECT_EQ(d.calls[0].args, (std::vector<std::string>{"res.dll", "dev.dll", "0"}));
  // The script logs the handle as the word "device", which shows that CloseDevice received the
  // pointer that OpenDevice returned.
  EXPECT_EQ(d.calls[5].args, (std::vector<std::string>{"device"}));
}

// A text longer than its buffer is cut and still ends in a zero, so the caller gets at most size
// minus one characters.
TEST_F(AdcNetChannelTest, TextsEndInsideTheirBuffer) {
  CADCIFNet net;
  ASSERT_TRUE(net.SetLibrary(DriverFile(kNetLibrary).c_str()));
  host::adcNetwork().texts = {{"_QVZADC_CommunityName", std::string(40, 'c')},
                              {"_QVZADC_NetworkAddress", std::string(300, 'a')}};
  char community[40];
  // The fill of 'x' makes a write past the stated size visible. The array has 40 bytes but the
  // call is told 32, so 31 letters and the zero fill bytes 0 to 31 and byte 32 must keep its 'x'.
  std::memset(community, 'x', sizeof community);
  EXPECT_EQ(net.GetValueString(nullptr, "_QVZADC_CommunityName", 0, community, 32), 0);
  EXPECT_EQ(std::string(community), std::string(31, 'c'));
  EXPECT_EQ(community[32], 'x');
  char address[256] = {};
  // Here the whole array is offered: of 300 characters 255 arrive, and byte 255 holds the zero.
  EXPECT_EQ(net.GetValueString(nullptr, "_QVZADC_NetworkAddress", 0, address, sizeof address), 0);
  EXPECT_EQ(std::string(address), std::string(255, 'a'));
  ASSERT_EQ(host::adcNetwork().calls.size(), 2u);
  // The log holds the name and the index. The handle, null in this test, and the buffer are not
  // part of it.
  EXPECT_EQ(host::adcNetwork().calls[0].args, (std::vector<std::string>{"_QVZADC_CommunityName", "0"}));
}

// SetLibrary succeeds while the file exists, and the file goes afterwards, so the failure shows up
// at the calls themselves. OpenDevice then answers null and the value and tray calls answer 1,
// with no attach counted.
TEST_F(AdcNetChannelTest, AMissingLibraryAnswersOne) {
  CADCIFNet net;
  ASSERT_TRUE(net.SetLibrary(DriverFile(kNetLibrary).c_str()));
  ASSERT_TRUE(DeleteFileW(LibraryPath(kNetLibrary).c_str()));
  WORD flag = 0;
  uint32_t count = 0;
  EXPECT_EQ(net.OpenDevice("", "", 0), nullptr);
  EXPECT_EQ(net.GetValueBoolean(nullptr, "HardDisk", 0, &flag), 1);
  EXPECT_EQ(net.GetNumberOfInputTrayInfo(nullptr, &count), 1);
  EXPECT_EQ(host::adcNetwork().attaches, 0);
}

// Pins the byte layout of TrayInfoRecordEx, which the device library fills directly. Moving or
// resizing a field would make the channel read wrong data without any compile error.
TEST_F(AdcNetChannelTest, TrayRecordsAtTheirOffsets) {
  CADCIFNet net;
  ASSERT_TRUE(net.SetLibrary(DriverFile(kNetLibrary).c_str()));
  host::adcNetwork().exAnswered = true;
  host::adcNetwork().traysEx = {{5, 210000, 297000, "stationery", "white", 77}};
  uint32_t count = 0;
  EXPECT_EQ(net.GetNumberOfInputTrayInfoEx(nullptr, &count), 0);
  EXPECT_EQ(count, 1u);
  Qvpf::TrayInfoRecordEx record{};
  EXPECT_EQ(net.GetInputTrayInfoEx(nullptr, 0, &record), 0);
  // The record is read as raw bytes, not through its fields, so that the offsets are tested and
  // not the struct's own idea of them. memcpy avoids reading an integer through a pointer of
  // another type.
  const auto* bytes = reinterpret_cast<const BYTE*>(&record);
  uint32_t at0 = 0, at8 = 0, at12 = 0, at552 = 0;
  std::memcpy(&at0, bytes, 4);
  std::memcpy(&at8, bytes + 8, 4);
  std::memcpy(&at12, bytes + 12, 4);
  std::memcpy(&at552, bytes + 552, 4);
  EXPECT_EQ(at0, 5u);
  EXPECT_EQ(at8, 210000u);
  EXPECT_EQ(at12, 297000u);
  EXPECT_EQ(at552, 77u);
  // The two texts start 64 bytes apart (424 and 488), and the medium code follows 64 bytes later
  // at 552. Each text thus has room for 63 characters and its zero.
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 424), "stationery");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 488), "white");
}

// --- Local channel ------------------------------------------------------------------------

class AdcLocalChannelTest : public AdcRunTest {
 protected:
  void SetUp() override {
    AdcRunTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so it has to be checked
    // here before m_data and m_printer are used.
    if (HasFatalFailure()) return;
    m_local = std::make_unique<CADCIFLocal>(&m_data, m_printer);
  }
  // Binding is left to each test, because some change the installed library first.
  bool Bind() { return m_local->SetLibrary(DriverFile(kLocalLibrary).c_str()); }
  // Holds a pointer to m_data. As a member of the derived fixture it is destroyed before the base
  // members, so the pointer stays valid for its whole life.
  std::unique_ptr<CADCIFLocal> m_local;
};

// Unlike the network channel, the local one maps its library in SetLibrary and keeps it mapped
// until CloseDevice, so one run makes one attach and one detach. Binding also hands the library
// its folder, with a closing backslash.
TEST_F(AdcLocalChannelTest, BindsSevenExportsAndNamesTheFolder) {
  ASSERT_TRUE(Bind());
  EXPECT_EQ(host::adcLocal().xmlDir, std::u16string(host::kDriverFolder) + u"\\");
  EXPECT_TRUE(host::libraryMapped(LibraryPath(kLocalLibrary)));
  EXPECT_EQ(m_local->CloseDevice(m_local->OpenDevice(nullptr, nullptr, 0)), 0);
  EXPECT_FALSE(host::libraryMapped(LibraryPath(kLocalLibrary)));
  EXPECT_EQ(host::adcLocal().detaches, 1);
}

// Binding is all or nothing. With an export absent the library is unmapped again and none of its
// functions has been called; with the file gone altogether the answer is the same false.
TEST_F(AdcLocalChannelTest, AMissingExportFailsTheBinding) {
  InstallAdcLibraries(false);
  EXPECT_FALSE(Bind());
  EXPECT_FALSE(host::libraryMapped(LibraryPath(kLocalLibrary)));
  EXPECT_TRUE(host::adcLocal().calls.empty());
  ASSERT_TRUE(DeleteFileW(LibraryPath(kLocalLibrary).c_str()));
  EXPECT_FALSE(Bind());
}

// A target is accepted when both its port number and its model fit. USB001 gives 1 and finds "t1",
// while USB003 finds a target on port 3 whose model is not in the printer's name, so the answer is
// 1.
TEST_F(AdcLocalChannelTest, SelectsTheTargetByPortNumberAndModel) {
  ASSERT_TRUE(Bind());
  host::adcLocal().targets = {{u"t1", 1, u"TQ7140"}, {u"t0", 0, u"TQ7140"}, {u"t3", 3, u"TQ9"}};
  struct Case {
    const char* port;
    int32_t result;
    const char16_t* target;
  };
  // USB0011 reads as 11 and USB002 as 2, which no target has, and both leave "t3", the last one
  // listed, as the current target. "U1" is too short to hold a port number, so no target is
  // touched and the name stays empty.
  const Case cases[] = {{"LPT1:", 0, u"t0"},  {"USB001", 0, u"t1"}, {"USB003", 1, u"t3"},
                        {"USB0011", 1, u"t3"}, {"U1", 1, u""},      {"USB002", 1, u"t3"}};
  for (const Case& c : cases) {
    // Cleared for each case, since otherwise the empty name expected for "U1" could be hidden by
    // the target of the case before.
    host::adcLocal().target.clear();
    EXPECT_EQ(m_local->SelectDevice(nullptr, nullptr, c.port, "Ravelline TQ7140 PCL", ""),
              c.result)
        << c.port;
    EXPECT_EQ(host::adcLocal().target, c.target) << c.port;
  }
  // The local channel accepts an attribute with a null value and answers 0, so a caller can send
  // attributes without asking which channel it has.
  EXPECT_EQ(m_local->SetAttribute(nullptr, "_QVZADC_Mode", nullptr), 0);
}

// The local channel translates value names into a section and key of the status table.
// "DuplexModule", for example, is read from "Option" and "Duplex".
TEST_F(AdcLocalChannelTest, ValuesFromTheStatusTable) {
  ASSERT_TRUE(Bind());
  host::adcLocal().sts = {{{u"Memory", u""}, 16},
                          {{u"Option", u"RAM Disk"}, 1},
                          {{u"Option", u"Duplex"}, 0},
                          {{u"Option", u"FAX"}, 1}};
  int32_t number = 0;
  uint32_t unsignedNumber = 0;
  // Starts at 7, neither true nor false, so that the 1 and the 0 checked below must have been
  // written by the calls.
  WORD flag = 7;
  EXPECT_EQ(m_local->GetValueInteger(nullptr, "MemorySizeInMByte", 0, &number), 0);
  // The raw status is converted and not passed through: 16 in the table is answered as 512.
  EXPECT_EQ(number, 512);
  EXPECT_EQ(m_local->GetValueUInteger(nullptr, "MemorySizeInMByte", 0, &unsignedNumber), 0);
  EXPECT_EQ(unsignedNumber, 512u);
  EXPECT_EQ(m_local->GetValueBoolean(nullptr, "RamDisk", 0, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(m_local->GetValueBoolean(nullptr, "DuplexModule", 0, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(m_local->GetValueBoolean(nullptr, "FAXUnit", 0, &flag), 0);
  // The table holds no row for the hard disk or the finisher, and a value without a row answers 1
  // and not a false or a zero.
  EXPECT_EQ(m_local->GetValueBoolean(nullptr, "HardDisk", 0, &flag), 1);
  EXPECT_EQ(m_local->GetValueInteger(nullptr, "FinisherType", 0, &number), 1);
  char text[8] = {};
  // The address query succeeds with an empty text, so callers must not take 0 to mean that an
  // address was found.
  EXPECT_EQ(m_local->GetValueString(nullptr, "_QVZADC_NetworkAddress", 0, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  uint32_t count = 0;
  Qvpf::TrayInfoRecordEx ex{};
  // The extended tray calls answer 1 on this channel, which leaves the plain records as the way to
  // read local trays.
  EXPECT_EQ(m_local->GetNumberOfInputTrayInfoEx(nullptr, &count), 1);
  EXPECT_EQ(m_local->GetInputTrayInfoEx(nullptr, 0, &ex), 1);
}

// Record 0 is the bypass, and the numbered trays follow. Trays 1 and 2 have a type other than 0,
// so the count is 3; tray 4 has type 0 and adds nothing.
TEST_F(AdcLocalChannelTest, TraysBypassFirst) {
  ASSERT_TRUE(Bind());
  host::adcLocal().sts = {{{u"Tray 1", u"TrayType"}, 1}, {{u"Tray 1", u"PaperSize"}, 1},
                          {{u"Tray 1", u"MediaType"}, 1}, {{u"Tray 2", u"TrayType"}, 2},
                          {{u"Tray 2", u"PaperSize"}, 9}, {{u"Tray 2", u"MediaType"}, 9},
                          {{u"Tray 4", u"TrayType"}, 0}};
  uint32_t count = 0;
  ASSERT_EQ(m_local->GetNumberOfInputTrayInfo(nullptr, &count), 0);
  EXPECT_EQ(count, 3u);
  Qvpf::TrayInfoRecord r{};
  ASSERT_EQ(m_local->GetInputTrayInfo(nullptr, 0, &r), 0);
  // The bypass is reported as kind 5 with no size and no medium, as the status table holds nothing
  // about it.
  EXPECT_EQ(r.kind, 5u);
  EXPECT_EQ(r.ScanSize, 0u);
  EXPECT_EQ(r.FeedSize, 0u);
  EXPECT_STREQ(r.mediaType, "");
  ASSERT_EQ(m_local->GetInputTrayInfo(nullptr, 1, &r), 0);
  EXPECT_EQ(r.kind, 3u);
  EXPECT_EQ(r.ScanSize, 210000u);
  EXPECT_EQ(r.FeedSize, 297000u);
  EXPECT_STREQ(r.mediaType, "stationery");
  EXPECT_STREQ(r.colour, "");
  ASSERT_EQ(m_local->GetInputTrayInfo(nullptr, 2, &r), 0);
  // Size code 9 and media code 9 have no entry, so the size falls back to 0 and the medium to
  // "Anything" while the call still succeeds.
  EXPECT_EQ(r.ScanSize, 0u);
  EXPECT_STREQ(r.mediaType, "Anything");
  EXPECT_EQ(m_local->GetInputTrayInfo(nullptr, 3, &r), 1);
}

// Digits are read after the first three characters, four at most: USB00123 uses 0012 and gives 12.
// LPT1: gives 0 and not 1, and a text without digits such as "COM" gives 0 too. The -1 marks a
// port that must be refused.
TEST(AdcLocalPortTest, PortNumbers) {
  const std::pair<const char*, int> cases[] = {
      {"USB001", 1}, {"LPT1:", 0}, {"USB012", 12}, {"USB00123", 12}, {"COM", 0}, {"AB", -1}};
  for (const auto& [port, number] : cases) {
    uint32_t n = 99;
    EXPECT_EQ(Qvpf::LocalPortNumber(port, &n), number >= 0) << port;
    if (number >= 0) {
      EXPECT_EQ(n, static_cast<uint32_t>(number)) << port;
    }
  }
  std::u16string section, key;
  EXPECT_TRUE(Qvpf::LookupLocalValue("PaperSize8KSetting", &section, &key));
  EXPECT_EQ(section + u"/" + key, u"Option/PaperSize");
  // "PaperSize" is a key inside the table, not the name of a value, so looking it up as a name
  // fails.
  EXPECT_FALSE(Qvpf::LookupLocalValue("PaperSize", &section, &key));
}

// The 16K and 8K sizes switch by "SwitchPaperSize" once the device answered its 8K setting.
class AdcLocalSizeTest : public AdcMapTest {};

// Codes 1 to 3 and codes 4 to 6 are the same three papers in two slightly different sizes. "GCO"
// turns the first group into the second, "Taiwan" turns the second into the first, and code 7
// belongs to neither and stays as it is.
TEST_F(AdcLocalSizeTest, SwitchRows) {
  auto& s = m_settings;
  s.optionNames["LocalADCTraySize"] = {"1", "2", "3", "4", "5", "6", "7"};
  const uint32_t sizes[][2] = {{1940, 2670}, {2670, 1940}, {2670, 3880}, {1950, 2700},
                               {2700, 1950}, {2700, 3900}, {2100, 2970}};
  for (int i = 0; i < 7; ++i) {
    const std::string option = std::to_string(i + 1);
    s.optionKeywords["LocalADCTraySize " + option + " *Feed:"] = {std::to_string(sizes[i][0])};
    s.optionKeywords["LocalADCTraySize " + option + " *Scan:"] = {std::to_string(sizes[i][1])};
  }
  s.optionNames["LocalADCTrayType"] = {"1"};
  // Seventy letters are stored on purpose: sizeOf expects 63 back, the most that fits a 64-byte
  // media field.
  s.optionKeywords["LocalADCTrayType 1 *CorvathName:"] = {std::string(70, 'm')};
  InstallAdcLibraries();
  CADCIFLocal local(&m_data, m_printer);
  ASSERT_TRUE(local.SetLibrary(DriverFile(kLocalLibrary).c_str()));
  host::adcLocal().sts = {{{u"Option", u"PaperSize"}, 1}};
  auto sizeOf = [&](uint32_t code) {
    uint32_t feed = 0, scan = 0;
    std::string media;
    local.GetLocalTraySize(code, 1, &feed, &scan, &media);
    EXPECT_EQ(media, std::string(63, 'm'));
    return std::to_string(feed) + "x" + std::to_string(scan);
  };
  s.options["SwitchPaperSize"] = "GCO";
  EXPECT_EQ(sizeOf(1), "1940x2670");  // nothing switches before the 8K setting is answered
  int32_t answer = 0;
  // The local object remembers that this setting was answered, and the switching depends on it.
  // The same object must therefore be used for the sizes that follow.
  ASSERT_EQ(local.GetValueInteger(nullptr, "PaperSize8KSetting", 0, &answer), 0);
  const char* mainland[] = {"1950x2700", "2700x1950", "2700x3900", "1950x2700",
                            "2700x1950", "2700x3900", "2100x2970"};
  for (uint32_t code = 1; code <= 7; ++code) EXPECT_EQ(sizeOf(code), mainland[code - 1]) << code;
  s.options["SwitchPaperSize"] = "Taiwan";
  const char* taiwan[] = {"1940x2670", "2670x1940", "2670x3880", "1940x2670",
                          "2670x1940", "2670x3880", "2100x2970"};
  for (uint32_t code = 1; code <= 7; ++code) EXPECT_EQ(sizeOf(code), taiwan[code - 1]) << code;
  // With the option gone the listed size is used again, even though the 8K setting was answered.
  s.options.erase("SwitchPaperSize");
  EXPECT_EQ(sizeOf(1), "1940x2670");
  // Both start at 1, so the zeros show that an unknown size code overwrites the outputs instead of
  // leaving old values in them.
  uint32_t feed = 1, scan = 1;
  std::string media;
  local.GetLocalTraySize(99, 2, &feed, &scan, &media);
  EXPECT_EQ(feed, 0u);
  EXPECT_EQ(scan, 0u);
  EXPECT_EQ(media, "Anything");
}

}  // namespace
}  // namespace adctest
