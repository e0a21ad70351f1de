// tests/pf/ui/watermark/headerfooter_test.cpp - the header/footer block and its drawing
// The sample printer (tq7140_wmprint.vnfi merged on top for job-owner accounting), the
// user "mirela" on "DESK42", the clock at 24 December 2025 09:05 UTC. DrawPage runs on a
// printer DC at 600 dpi whose escapes a scripted responder answers with a block.
#include "qvui/watermark/headerfooter.h"

#include "qvpf/devicemodelmgr.h"
#include "support/sample_manager.h"

#include "host/gdi.h"
#include "host/printhost.h"
#include "host/registry.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "win/registry.h"
#include "win/system.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace headerfooter_test {
namespace {

using Bytes = std::vector<uint8_t>;
// Holds "DefaultUserName", the value used in place of a login name that is refused.
constexpr const char16_t* kWinlogon = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
// Lets the tests turn all six items on or off in one loop, so that each test enables only what it
// looks at.
constexpr const char* kSwitches[6] = {"HFUserNameToPrint",   "HFUserIDToPrint", "HFDocNameToPrint",
                                      "HFPageNumberToPrint", "HFDateToPrint",   "HFTimeToPrint"};

// As the base is a template parameter, its members are found only through this-> or Base::; a bare
// name would not compile.
template <class Base>
class HeaderFooterBase : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    // A fatal failure in the base's SetUp only returns from that function, so it is checked here
    // before the manager and the devmode are used.
    if (this->HasFatalFailure()) return;
    host::setUserName(u"mirela");
    host::setComputerName(u"DESK42");
    // The fields run year, month, day of week, day: the 3 is Wednesday and the 24 the day of the
    // month.
    host::setClock(SYSTEMTIME{2025, 12, 3, 24, 9, 5, 0, 0});
    host::setLocaleInfo(LOCALE_IDATE, u"1");
    host::setFontFamilies(host::systemFontFamilies());
    this->m_mgr.Description()->devmodeHoldsCurrent = true;
    Job()->dmPrintQuality = 600;
    for (const char* s : kSwitches) this->Set(s, "Off");
  }
  // Points into m_devmode's storage, so a change made through it is seen by generators made later;
  // it would dangle if the vector were resized.
  DEVMODEW* Job() { return reinterpret_cast<DEVMODEW*>(this->m_devmode.data()); }
  // A generator keeps the block it built, so tests that need a clean start ask for a new one.
  Qvpf::HeaderFooterGenerator Generator() {
    return Qvpf::HeaderFooterGenerator(&this->m_mgr, this->m_desc.get(), Job(), this->m_printer);
  }
};

class HeaderFooterTest : public HeaderFooterBase<pftest::SampleManagerTest> {};

class HeaderFooterOwnerTest : public HeaderFooterBase<pftest::SampleManagerTest> {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_wmprint.vnfi"}; }
};

// Writes each unit low byte first and no terminator; the zero-filled buffer supplies that. The
// text has to fit between at and the end of b.
void PutWide(Bytes& b, size_t at, const std::u16string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    b[at + 2 * i] = static_cast<uint8_t>(s[i]);
    b[at + 2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
  }
}

TEST_F(HeaderFooterTest, BuildBlockWritesEveryFieldInItsPlace) {
  // With every item on, each text field must be filled, so a wrong offset shows up in the
  // comparison of all 768 bytes.
  for (const char* s : kSwitches) Set(s, "On");
  auto g = Generator();
  g.SetDocumentName(u"Quarterly report");
  g.BuildBlock();
  uint8_t out[Qvpf::kHeaderFooterBlockBytes];
  Qvpf::WriteHeaderFooterBlock(g.Block(), out);
  // 768 bytes: flag 1, six positions 0 (the renderer's to fill), the texts, page 0.
  Bytes expected(768, 0);
  // The offsets below follow from the field lengths at two bytes a unit: 16 + 2 * 64 = 144, 144 +
  // 2 * 33 = 210, 210 + 2 * 261 = 732, two bytes for the page number up to 734, 734 + 2 * 11 =
  // 756, and 756 + 2 * 6 = 768.
  expected[0] = 1;
  PutWide(expected, 16, u"mirela");             // user name, 64 units
  PutWide(expected, 144, u"mirela\\DESK42");    // user ID, 33 units
  PutWide(expected, 210, u"Quarterly report");  // document name, 261 units
  PutWide(expected, 734, u"24/12/2025");        // LOCALE_IDATE 1: day first
  PutWide(expected, 756, u"09:05");
  EXPECT_EQ(Bytes(out, out + 768), expected);
  // Reads the expected bytes and not the written ones, so the reader is checked against the layout
  // on its own.
  const Qvpf::HeaderFooterBlock back = Qvpf::ReadHeaderFooterBlock(expected);
  EXPECT_EQ(std::u16string(back.date), u"24/12/2025");

  // All off: the texts emptied, no print flag.
  for (const char* s : kSwitches) Set(s, "Off");
  // The same generator is used again with its document name still set, so BuildBlock has to clear
  // the texts left from the first round.
  g.BuildBlock();
  Qvpf::WriteHeaderFooterBlock(g.Block(), out);
  EXPECT_EQ(Bytes(out, out + 768), Bytes(768, 0));
}

TEST_F(HeaderFooterTest, DateOrdersAndLoginNames) {
  // Order 0 puts the month first, 1 the day, 2 and above the year. Day and month are padded to two
  // digits, so January 2nd is 01/02.
  EXPECT_EQ(Qvpf::FormatHeaderFooterDate(0, 2025, 12, 4), u"12/04/2025");
  EXPECT_EQ(Qvpf::FormatHeaderFooterDate(1, 2025, 12, 24), u"24/12/2025");
  EXPECT_EQ(Qvpf::FormatHeaderFooterDate(7, 2025, 1, 2), u"2025/01/02") << "above 2 counts as 2";
  Set("HFDateToPrint", "On");
  host::setUserLocale(0x7777);  // no such locale: LOCALE_IDATE cannot be read
  auto g = Generator();
  g.BuildBlock();
  // When the order cannot be read, the year comes first, even though SetUp had chosen the day.
  EXPECT_EQ(std::u16string(g.Block().date), u"2025/12/24");
  EXPECT_EQ(g.Block().printFlag, 1) << "the date alone prints";

  std::u16string name;
  // "SYSTEM" is not accepted as a person's login name. With no DefaultUserName in the registry
  // either, the call fails and leaves the name empty.
  host::setUserName(u"SYSTEM");
  EXPECT_FALSE(Qvpf::HeaderFooterLoginName(name));
  EXPECT_EQ(name, u"");
  Set("HFDateToPrint", "Off");
  Set("HFUserNameToPrint", "On");
  g.BuildBlock();
  EXPECT_EQ(std::u16string(g.Block().userName), u"");
  // The flag depends on texts that were really filled, not on the switches.
  EXPECT_EQ(g.Block().printFlag, 0) << "an empty name is no item";
  // A name of nothing but blanks, here plain and ideographic spaces, counts as found but unusable:
  // the call succeeds with the fixed "UnknownUser".
  host::setRegString(HKEY_LOCAL_MACHINE, kWinlogon, u"DefaultUserName", u"  \u3000 ");
  EXPECT_TRUE(Qvpf::HeaderFooterLoginName(name));
  EXPECT_EQ(name, u"UnknownUser");
  host::setRegString(HKEY_LOCAL_MACHINE, kWinlogon, u"DefaultUserName", u"ward");
  g.BuildBlock();
  EXPECT_EQ(std::u16string(g.Block().userName), u"ward");
}

// The first "%d" is replaced as plain text. Later ones, "%s" and "%%" stay untouched, so a format
// that comes from a resource string cannot read arguments that are not there.
TEST_F(HeaderFooterTest, PageNumberFormats) {
  EXPECT_EQ(Qvpf::FormatPageNumber(u"Page %d", 7), u"Page 7");
  EXPECT_EQ(Qvpf::FormatPageNumber(u"%s %d %d%%", 7), u"%s 7 %d%%") << "no printf format";
  EXPECT_EQ(Qvpf::FormatPageNumber(u"-", 7), u"-");
}

// The mode selects the administrator's or the user's pair of settings. In that pair the popup wins
// over the other choice, then "EnterName" takes the mode's own stored name, and "LoginName" the
// login name. Third case: administrator, popup off, "LoginName" gives "mirela", although the
// user's pair would give the popup's name.
TEST_F(HeaderFooterOwnerTest, JobOwnerChoicesOfTheUserId) {
  struct Case {
    const char* mode;
    const char* popupAdmin;
    const char* specifyAdmin;
    const char* popupUser;
    const char* specifyUser;
    const char16_t* expected;
  };
  // Three different names, so the result tells which source was used.
  ASSERT_EQ(m_mgr.SetOptionWide("JobOwnerName_Popup", u"Popup Owner"), S_OK);
  ASSERT_EQ(m_mgr.SetOptionWide("JobOwnerName_Admin", u"Admin Owner"), S_OK);
  ASSERT_EQ(m_mgr.SetOptionWide("JobOwnerName_User", u"User Owner"), S_OK);
  Set("HFUserIDToPrint", "On");
  // In every row the pair of the mode that is not active would lead to another name, so reading
  // the wrong pair fails the case.
  for (const Case& c :
       {Case{"Administrator", "On", "LoginName", "Off", "LoginName", u"Popup Owner"},
        Case{"Administrator", "Off", "EnterName", "On", "LoginName", u"Admin Owner"},
        Case{"Administrator", "Off", "LoginName", "On", "EnterName", u"mirela"},
        Case{"User", "On", "EnterName", "Off", "EnterName", u"User Owner"},
        Case{"User", "Off", "EnterName", "On", "LoginName", u"Popup Owner"}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.popupAdmin + " " + c.specifyAdmin);
    Set("AccountMode", c.mode);
    Set("AccountPopup_Admin", c.popupAdmin);
    Set("SpecifyJobOwnerName_Admin", c.specifyAdmin);
    Set("AccountPopup_User", c.popupUser);
    Set("SpecifyJobOwnerName_User", c.specifyUser);
    auto g = Generator();
    g.BuildBlock();
    EXPECT_EQ(std::u16string(g.Block().userId), c.expected);
  }
  // 40 ANSI bytes are cut to their first 32; an empty chosen name gives the login name.
  Set("AccountMode", "Administrator");
  Set("AccountPopup_Admin", "On");
  // The 26 letters and the digits 0 to 5 make the 32 characters kept; the field's 33 units leave
  // one for the terminator.
  ASSERT_EQ(m_mgr.SetOptionWide("JobOwnerName_Popup", u"abcdefghijklmnopqrstuvwxyz0123456789ABCD"),
            S_OK);
  auto g = Generator();
  g.BuildBlock();
  EXPECT_EQ(std::u16string(g.Block().userId), u"abcdefghijklmnopqrstuvwxyz012345");
  // The generator is kept, so this also shows that the owner name is read again at each
  // BuildBlock.
  ASSERT_EQ(m_mgr.SetOptionWide("JobOwnerName_Popup", u""), S_OK);
  g.BuildBlock();
  EXPECT_EQ(std::u16string(g.Block().userId), u"mirela");
}

/// DrawPage on a printer DC whose renderer answers with \p block (none: -1).
class HeaderFooterDrawTest : public HeaderFooterTest {
 protected:
  void SetUp() override {
    HeaderFooterTest::SetUp();
    if (HasFatalFailure()) return;
    // Set before the DC is created, so its escapes are recorded from the start. The lambda uses
    // the fixture's members, which lets a test change the answers between two draws.
    host::setEscapeResponder([this](const host::EscapeRequest& r) {
      // Recorded before it is answered, so a refused escape is part of the sequence too.
      m_escapes.push_back({r.escape, Bytes(r.input.begin(), r.input.end())});
      if (r.escape == Qvpf::kEscGetHeaderFooterCode) {
        // Without a block, or with a buffer of another size, the answer is -1, which sends the
        // generator to the spooler job.
        if (!m_haveBlock || r.output.size() != 768) return -1;
        Qvpf::WriteHeaderFooterBlock(m_block, r.output.data());
        return 1;
      }
      if (r.escape == Qvpf::kEscGetJobIdCode && r.output.size() >= 4) {
        // The output is a plain byte buffer, so numbers are copied in and not written through a
        // cast pointer.
        std::memcpy(r.output.data(), &m_jobId, 4);
        return 1;
      }
      if (r.escape == Qvpf::kEscGetHeaderFooterPageCode && r.output.size() >= 4) {
        // Only used when there is no block; a block brings its own page number.
        const uint32_t page = 3;
        std::memcpy(r.output.data(), &page, 4);
        return 1;
      }
      // The remaining escapes, such as the header mode and the paper offset, only need to succeed.
      return 1;
    });
    m_dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, Job());
    ASSERT_NE(m_dc, nullptr);
    // -1 leaves an item without a place, so it is not drawn. This matters for the page number,
    // which would have something to print even when the texts are empty.
    std::fill(std::begin(m_block.positions), std::end(m_block.positions), int16_t{-1});
    m_block.printFlag = 1;
    // Left, top, right, bottom in pixels: the placement is 4000 x 6000, the tiling area 4800 x
    // 6800 starting at 100, 100. The different sizes let a test see which one was used.
    const int32_t placement[4] = {0, 0, 4000, 6000}, tiling[4] = {100, 100, 4900, 6900};
    std::memcpy(m_info.placement, placement, sizeof placement);
    std::memcpy(m_info.tiling, tiling, sizeof tiling);
  }
  void TearDown() override {
    // SetUp may have stopped before the DC existed.
    if (m_dc != nullptr) DeleteDC(m_dc);
    HeaderFooterTest::TearDown();
  }
  // The page info goes through its byte form, as DrawPage takes it, and is written anew on each
  // call so that changes to m_info count. The last argument asks for copy 0.
  int Draw() {
    uint8_t info[Qvpf::kPageInfoBytes];
    Qvpf::WritePageInfo(m_info, info);
    auto g = Generator();
    return g.DrawPage(m_dc, info, 0);
  }
  // The calls pile up over all draws on this DC, so after a second Draw the new texts follow the
  // old ones.
  std::vector<host::PrinterDcCall> Texts() const {
    std::vector<host::PrinterDcCall> out;
    const host::PrinterDc record = *host::printerDc(m_dc);
    for (const auto& c : record.calls)
      if (c.name == "TextOutW") out.push_back(c);
    return out;
  }
  /// The escapes, the header mode's with its value: "20486", "20488:1", ...
  std::vector<std::string> EscapeNames() const {
    // The header mode's first input byte is kept because the same code both switches it on, 1, and
    // off, 0.
    std::vector<std::string> out;
    for (const auto& e : m_escapes)
      out.push_back(e.code == Qvpf::kEscGetSetHeaderModeCode && !e.input.empty()
                        ? "20488:" + std::to_string(e.input[0])
                        : std::to_string(e.code));
    return out;
  }
  struct Escape {
    int code;
    Bytes input;
  };
  HDC m_dc = nullptr;
  std::vector<Escape> m_escapes;
  Qvpf::HeaderFooterBlock m_block;
  bool m_haveBlock = true;
  DWORD m_jobId = 0;
  Qvpf::PageInfo m_info;
};

TEST_F(HeaderFooterDrawTest, ItemsSharingAPlaceAreJoined) {
  // The byte counts include the terminator: six letters and a zero are 7 units, 14 bytes.
  std::memcpy(m_block.userName, u"mirela", 14);
  std::memcpy(m_block.documentName, u"Report", 14);
  m_block.positions[Qvpf::kHfUserName] = 0x101;
  m_block.positions[Qvpf::kHfUserId] = 0x101;  // empty: adds nothing, not even " : "
  m_block.positions[Qvpf::kHfDocumentName] = 0x101;
  m_block.positions[Qvpf::kHfPageNumber] = 0x203;
  m_block.pageNumber = 7;
  EXPECT_EQ(Draw(), 1);
  const auto texts = Texts();
  // Four items have a place but only two places differ, and items with the same place become one
  // text call.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"mirela : Report");
  EXPECT_EQ(texts[1].text, u"Page 7") << "no string 26101 in the sample";
  // The block is fetched, the header mode goes on, each of the two places sets its paper offset,
  // and the mode goes off.
  const std::vector<std::string> escapes = {"20486", "20488:1", "20484", "20484", "20488:0"};
  EXPECT_EQ(EscapeNames(), escapes) << "copy 0's place goes as a paper offset on the tiling area";
}

// The flag is looked at right after the block arrives, so the mode is never switched on; the
// switch-off is sent all the same.
TEST_F(HeaderFooterDrawTest, NothingToPrintSendsOnlyTheClosingEscape) {
  m_block.printFlag = 0;
  EXPECT_EQ(Draw(), 1);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(EscapeNames(), (std::vector<std::string>{"20486", "20488:0"}));
}

TEST_F(HeaderFooterDrawTest, BookletWithoutNupDrawsInThePlacementRectangle) {
  // Five characters and the terminator, 12 bytes.
  std::memcpy(m_block.time, u"09:05", 12);
  m_block.positions[Qvpf::kHfTime] = 0x303;  // right, bottom
  Set("PageLayout", "Booklet");
  Set("MultipleUp", "None");
  EXPECT_EQ(Draw(), 1);
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_GT(texts[0].args[0], 3000) << "at the right of 4000 pixels";
  EXPECT_LT(texts[0].args[0], 4000);
  EXPECT_GT(texts[0].args[1], 5800);
  // No 20484 among them: in this layout the text is drawn at its real coordinates and needs no
  // paper offset.
  EXPECT_EQ(EscapeNames(), (std::vector<std::string>{"20486", "20488:1", "20488:0"}));

  // Another layout: copy 0's place inside the tiling rectangle, as a paper offset.
  Set("PageLayout", "None");
  // The escapes are cleared, so index 2 below is the third of this draw, after the block and the
  // header mode. The DC's calls are not cleared, which is why the new text is texts[1].
  m_escapes.clear();
  EXPECT_EQ(Draw(), 1);
  texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_LT(texts[1].args[0], 2) << "drawn at the offset's origin";
  // The escape's input is two 32-bit numbers, x then y. The tiling area is 4900 - 100 = 4800 wide
  // and 6900 - 100 = 6800 high, so values near those mean right and bottom.
  int32_t offset[2] = {};
  ASSERT_EQ(m_escapes[2].code, Qvpf::kEscSetPaperOffsetCode);
  std::memcpy(offset, m_escapes[2].input.data(), 8);
  EXPECT_GT(offset[0], 3800) << "at the right of 4800 pixels";
  EXPECT_GT(offset[1], 6600);
}

TEST_F(HeaderFooterDrawTest, WithoutTheRenderersBlockTheSpoolerJobStandsIn) {
  // The bias is in minutes to add to local time to get UTC, so -60 turns a job submitted at 09:05
  // UTC into 10:05.
  host::setTimeZoneBias(-60);  // UTC+1
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr));
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Spooled memo"), nullptr, nullptr};
  // The responder hands this ID to the generator, which then finds the document name and the time
  // in the real spooler job.
  m_jobId = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(m_jobId, 0u);
  m_haveBlock = false;
  // Without a block, the switches and position settings decide what is printed and where. Name and
  // time share "LeftTop" and are joined; the page number has a place of its own.
  Set("HFDocNameToPrint", "On");
  Set("HFDocNamePosition", "LeftTop");
  Set("HFTimeToPrint", "On");
  Set("HFTimePosition", "LeftTop");
  Set("HFPageNumberToPrint", "On");
  Set("HFPageNumberPosition", "Bottom");
  EXPECT_EQ(Draw(), 1);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"Spooled memo : 10:05") << "submitted 09:05 UTC";
  EXPECT_EQ(texts[1].text, u"Page 3");
  EndDocPrinter(printer);
  ClosePrinter(printer);

  // No job either: -1, and the header mode still goes off.
  m_jobId = 0;
  m_escapes.clear();
  EXPECT_EQ(Draw(), -1);
  EXPECT_EQ(EscapeNames(), (std::vector<std::string>{"20486", "20547", "20488:0"}));
}

}  // namespace
}  // namespace headerfooter_test
