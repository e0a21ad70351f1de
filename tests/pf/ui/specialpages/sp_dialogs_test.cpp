// tests/pf/ui/specialpages/sp_dialogs_test.cpp - the Add Covers, Add Inserts and Add
// Exceptions dialogs
// A scripted user opens each dialog modally on its template in the sample over the real
// list model of key 0, reads what the dialog set while it stands open and presses OK or
// Cancel. Lists are written as words: F front cover, B back cover, I<page> an insert,
// X<first>-<last> an exception; "/<type>" a paper type other than Plain, "=<size>" a size
// other than A4, "*" selected.

#include "qvui/specialpages/spscreens.h"

#include "qvpf/datamgr.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"

#include "screen_bench.h"
#include "sp_describe.h"

#include "host/messagebox.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace sp_dialogs_test {
namespace {

using namespace Qvpf;
using ElementList = CSP_ListViewDisplayInfo::ElementList;

// Template names that Run passes to the dialog's constructor. The class is chosen apart from the
// name, as Run's template argument, so a test has to pair them itself: kCovers with CDlgAddCovers,
// kInserts with CDlgAddInserts, kExceptions with CDlgAddExceptions.
constexpr char kCovers[] = "DLG_D035_AddCovers";
constexpr char kInserts[] = "DLG_D036_AddInserts";
constexpr char kExceptions[] = "DLG_D037_AddExceptions";

// Cuts the marks off a word from its right end: first the star, then the size, then the type, so a
// word must be written item/type=size*. "F/Recycled=A5*" gives selected, A5, Recycled and F. With
// the signs swapped, "F=A5/Recycled" would give the size "A5/Recycled". A page that does not start
// with a number makes std::stoi throw.
ElementList ListOf(const std::string& text) {
  ElementList list;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    const bool selected = item.back() == '*';
    if (selected) item.pop_back();
    std::string type = "Plain", size = "A4";
    if (const size_t eq = item.find('='); eq != std::string::npos) {
      size = item.substr(eq + 1);
      item.resize(eq);
    }
    if (const size_t slash = item.find('/'); slash != std::string::npos) {
      type = item.substr(slash + 1);
      item.resize(slash);
    }
    std::unique_ptr<CSPElement> e;
    if (item == "F" || item == "B") {
      // A listed cover carries the option "Both" even when it stands alone. A dialog that merely
      // copied the element's option would therefore fail the FrontOnly and BackOnly cases, which
      // expect the setting to follow from the covers present.
      e = std::make_unique<CSP_CoverElement>("Both", size, "White", type, "PrintOutside", "Off",
                                             "mm", 2970, 2100,
                                             item == "F" ? kSPFrontCover : kSPBackCover);
    } else if (item[0] == 'I') {
      const int page = std::stoi(item.substr(1));
      // Page 0 turns into "Before", an insert ahead of the first page; other numbers turn into
      // "After". The page is stored either way, behind the quantity of 1.
      e = std::make_unique<CSP_InsertElement>(page == 0 ? "Before" : "After", size, "White", type,
                                              "Off", "mm", 1, page, 2970, 2100);
    } else {
      // "X3-5" has its dash at position 2, so one character from position 1 gives the first page,
      // 3, and the text after the dash the last, 5. "X11" has no dash: the count npos - 1 is cut
      // to the end of the string, and 11 serves as both pages.
      const size_t dash = item.find('-');
      const int first = std::stoi(item.substr(1, dash - 1));
      const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
      e = std::make_unique<CSP_ExceptionElement>(size, "White", type, "mm", 2970, 2100, 0,
                                                 "OneSided", first, last);
    }
    if (selected) e->SetState(kSPSelected);
    list.push_back(std::move(e));
  }
  return list;
}

using pftest::DescribeSpElements;

// The parent of the dialogs: counts the refresh requests it is sent.
int g_refreshes = 0;
// Counts the request and still hands it to the default procedure, so the parent otherwise behaves
// as a plain window.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRefreshRequestMessage) ++g_refreshes;
  return DefWindowProcW(window, message, wParam, lParam);
}

// Gives each test a parent window of its own and access to the list of key 0, which the dialogs
// read and write too. A test normally calls SetList, then Set for the features, then Run, and
// compares what was seen inside the dialog with what remains after it.
class SPDialogsTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    pftest::ScreenBenchTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before the window is made.
    if (HasFatalFailure()) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"QvSPDialogsParent";
    RegisterClassW(&wc);
    m_parent = CreateWindowExW(0, u"QvSPDialogsParent", u"Special Pages", WS_OVERLAPPEDWINDOW, 0, 0,
                               400, 300, nullptr, nullptr, nullptr, nullptr);
    // The counter is a global that outlives the fixture, so counts from an earlier test must go;
    // the same holds for recorded message boxes.
    g_refreshes = 0;
    host::clearMessageBoxes();
  }
  // Drops the shared list, so that the next test starts with a new one, and removes the parent
  // before the base class takes down its bench. IsWindow also covers a null handle, left when
  // SetUp stopped early.
  void TearDown() override {
    DestroySPDisplayInfoMap();
    if (IsWindow(m_parent)) DestroyWindow(m_parent);
    pftest::ScreenBenchTest::TearDown();
  }

  CSP_ListViewDisplayInfo& Model() { return *GetSPDisplayInfo(GetSPDisplayInfoMap(), 0); }
  // Brings the list of key 0 into the state a dialog opens on. Clear comes first so that nothing
  // of the previous case remains, and the option codes are read from the current settings. In
  // these tests pending is 1 for adding covers, 2 for inserts, 3 for exceptions and 4 for editing
  // the selected elements.
  void SetList(const std::string& text, int32_t pending) {
    Model().Clear();
    Model().FillOptionCodeMaps(&m_sd);
    Model().Elements() = ListOf(text);
    Model().SetOpenDialog(pending);
  }
  // The assertion returns from Set alone; a caller, such as a script inside Run, goes on after a
  // refused option, though the test is marked as failed.
  void Set(const char* feature, const std::string& option) {
    ASSERT_EQ(m_sd.SetOptionString(feature, option), S_OK) << feature << " " << option;
  }
  // Asks for the size with a null buffer, then reads that many bytes. A missing value and a failed
  // read both come back as an empty vector, so two snapshots compare equal when nothing was stored
  // before or after.
  std::vector<BYTE> StoredSummary() {
    DWORD size = 0;
    m_sd.GetBinaryValue("SpecialPagesSummary", nullptr, &size);
    std::vector<BYTE> value(size);
    if (size == 0 || FAILED(m_sd.GetBinaryValue("SpecialPagesSummary", value.data(), &size)))
      return {};
    // Trims the buffer to the size the second call reported.
    value.resize(size);
    return value;
  }

  /// Opens the factory's dialog of \p name; \p inside runs while it stands open, then
  /// \p button (IDOK or IDCANCEL) is pressed. \returns Open's answer.
  template <class Dialog>
  INT_PTR Run(const char* name, const std::function<void(HWND)>& inside, int button = IDCANCEL) {
    Dialog dialog(m_info.get(), &m_sd, name, true);
    dialog.SetParentWindow(m_parent);
    // The script has to be in place before Open, because Open is modal and does not return until
    // the dialog closes. Capturing by reference is sound for the same reason: the script runs
    // while Run's arguments are still alive.
    host::scriptDialog([&](HWND d) {
      // Lets messages posted during opening be handled first, so that inside sees the dialog
      // settled.
      host::pump();
      inside(d);
      host::click(GetDlgItem(d, button));
    });
    return dialog.Open();
  }
  /// Types \p text over the whole of edit \p id of dialog \p d.
  static void Type(HWND d, int id, std::u16string_view text) {
    // Selecting from 0 to -1 marks the whole text, so the typed characters replace it instead of
    // being added to it.
    HWND edit = GetDlgItem(d, id);
    ASSERT_TRUE(host::focus(edit));
    SendMessageW(edit, EM_SETSEL, 0, -1);
    ASSERT_TRUE(host::type(edit, text));
  }
  static std::u16string Title(HWND d) {
    WCHAR text[128] = {};
    GetWindowTextW(d, text, 128);
    return text;
  }

  HWND m_parent = nullptr;
};

// Opens Add Covers on four lists and cancels. Reading happens inside the dialog, since the open
// flag is back to "False" once Run returns.
TEST_F(SPDialogsTest, AddCoversStartsFromTheCoversOrTheDefaults) {
  struct Case {
    const char* name;
    const char* list;
    std::map<std::string, std::string> expected;
  };
  const Case cases[] = {
      // No cover: the features' defaults, the advanced switch kept, the flags "Off".
      {"NoCovers",
       "I3",
       {{"CoverOptions", "FrontOnly"},
        {"SPPaperType", "Plain"},
        {"SPPaperColor", "White"},
        {"OpenSPAdvancedPaperSelection", "On"},
        {"SPPaperSizeNoChange", "Off"},
        {"SPPaperColorNoChange", "Off"},
        {"SPPaperTypeNoChange", "Off"}}},
      // A front cover only: its paper is the first paper; the second is left.
      {"FrontOnly",
       "F/Recycled=A5 I3",
       {{"CoverOptions", "FrontOnly"},
        {"SPPaperType", "Recycled"},
        {"SPPaperSize", "A5"},
        {"CoverPrintingOptions", "PrintOutside"},
        {"SPPaperType2nd", "Thick"}}},
      {"BackOnly",
       "I3 B/Recycled",
       {{"CoverOptions", "BackOnly"},
        {"SPPaperType2nd", "Recycled"},
        {"BackCoverPrintingOptions", "PrintOutside"},
        {"SPPaperType", "Thick"}}},
      // Both covers: the stored choice and both papers.
      {"Both",
       "F/Recycled I3 B",
       {{"CoverOptions", "Both"}, {"SPPaperType", "Recycled"}, {"SPPaperType2nd", "Plain"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetList(c.list, 1);
    // These values are planted so that a setting the dialog fails to write shows up. With no
    // covers, BackOnly must become FrontOnly and Thick must become Plain, while the advanced
    // switch stays "On". With a front cover alone, the second type must still be the planted
    // Thick.
    Set("CoverOptions", "BackOnly");
    Set("SPPaperColor", "Yellow");
    Set("SPPaperSize", "A5");
    Set("SPPaperType", "Thick");
    Set("SPPaperType2nd", "Thick");
    Set("OpenSPAdvancedPaperSelection", "On");
    Set("SPPaperSizeNoChange", "On");
    // Taken after the settings are planted, so the later comparison covers the dialog's own run
    // and nothing else.
    const std::vector<BYTE> before = StoredSummary();
    g_refreshes = 0;
    std::map<std::string, std::string> seen;
    std::string open;
    const INT_PTR answer = Run<CDlgAddCovers>(kCovers, [&](HWND d) {
      open = Setting("IsOpenAddCoversDialog");
      // Reads just the features the case names, so both maps have the same keys and a mismatch is
      // a difference in value.
      for (const auto& [feature, _] : c.expected) seen[feature] = Setting(feature.c_str());
      EXPECT_EQ(Title(d), u"Add Covers");
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(open, "True");
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(Setting("IsOpenAddCoversDialog"), "False");
    // Pumping lets a posted refresh request reach ParentProc before the count is read.
    host::pump();
    EXPECT_GE(g_refreshes, 1) << "the opener refreshes when the dialog stands";
    EXPECT_EQ(StoredSummary(), before) << "Cancel stores nothing";
  }
}

// Checks how several selected inserts merge into one set of controls. In ThreePages the sizes A4,
// A5, A4 differ, so the size's no-change flag is "On", while the equal types leave theirs "Off".
// Unselected elements take no part: I4 in the second case changes neither the empty page list nor
// "Before".
TEST_F(SPDialogsTest, EditInsertsFillsTheCommonSettings) {
  struct Case {
    const char* name;
    const char* list;
    int32_t pending;
    std::map<std::string, std::string> expected;
    const char16_t* title;
  };
  const Case cases[] = {
      {"ThreePages",
       "F I2* I5=A5* I9* X11",
       4,
       {{"InsertPages", "2, 5, 9"},
        {"SPPaperSizeNoChange", "On"},
        {"SPPaperSize", "A4"},
        {"SPPaperTypeNoChange", "Off"},
        {"InsertOptions", "After"},
        {"InsertQuantity", "1"}},
       u"Edit Inserts"},
      {"BeforeTheFirstPage",
       "I0* I0/Recycled* I4",
       4,
       {{"InsertPages", ""},
        {"InsertOptions", "Before"},
        {"SPPaperTypeNoChange", "On"},
        {"SPPaperType", "Plain"},
        {"SPPaperSizeNoChange", "Off"}},
       u"Edit Inserts"},
      // Adding beside one selected insert: its paper and page, the add title.
      {"AddBesideOne",
       "I3/Recycled* I4",
       2,
       {{"InsertPages", "3"}, {"SPPaperType", "Recycled"}, {"SPPaperTypeNoChange", "Off"}},
       u"Add Inserts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetList(c.list, c.pending);
    // Neither A5 nor Thick is an expected value below, so a setting left as it was would be
    // noticed.
    Set("SPPaperSize", "A5");
    Set("SPPaperType", "Thick");
    std::map<std::string, std::string> seen;
    std::u16string title;
    Run<CDlgAddInserts>(kInserts, [&](HWND d) {
      for (const auto& [feature, _] : c.expected) seen[feature] = Setting(feature.c_str());
      title = Title(d);
      EXPECT_EQ(Setting("IsOpenAddInsertsDialog"), "True");
    });
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(Setting("IsOpenAddInsertsDialog"), "False");
  }
}

// Compares adding beside a selected exception, pending 3, with editing, pending 4. Both take over
// the paper, but the page list is filled from the selection when editing: X2 and X7-9 give "2,
// 7-9", a single page written without a dash.
TEST_F(SPDialogsTest, ExceptionsTakeTheirPaperAndThePagesOnlyWhenEdited) {
  struct Case {
    const char* name;
    const char* list;
    int32_t pending;
    std::map<std::string, std::string> expected;
    const char16_t* title;
  };
  const Case cases[] = {
      // Adding beside one exception: its paper, the default page list.
      {"AddBesideOne",
       "I1 X3-5/Recycled*",
       3,
       {{"SPPaperType", "Recycled"},
        {"ExceptionDuplex", "OneSided"},
        {"ExceptionPages", ""},
        {"ExceptionDuplexNoChange", "Off"}},
       u"Add Exceptions"},
      {"EditOne",
       "I1 X3-5/Recycled*",
       4,
       {{"SPPaperType", "Recycled"}, {"ExceptionPages", "3-5"}},
       u"Edit Exceptions"},
      {"EditTwo",
       "X2* X7-9=A5*",
       4,
       {{"ExceptionPages", "2, 7-9"},
        {"SPPaperSizeNoChange", "On"},
        {"SPPaperSize", "A4"},
        {"SPPaperTypeNoChange", "Off"}},
       u"Edit Exceptions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetList(c.list, c.pending);
    // The planted 12 must give way in the three cases, to the empty list when adding and to the
    // selected pages when editing.
    Set("ExceptionPages", "12");
    std::map<std::string, std::string> seen;
    std::u16string title;
    Run<CDlgAddExceptions>(kExceptions, [&](HWND d) {
      for (const auto& [feature, _] : c.expected) seen[feature] = Setting(feature.c_str());
      title = Title(d);
    });
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(title, c.title);
  }
}

// Two selected exceptions hold the same numbers, 2970 by 2100, under different units. The size
// must not count as mixed, so its flag stays "Off", and Units settles on "Inches", here the second
// element's.
TEST_F(SPDialogsTest, EqualCustomSizesInOtherUnitsAreAUnitsConflictNotADifference) {
  SetList("", 4);
  for (const char* units : {"Millimeter", "Inches"}) {
    auto e = std::make_unique<CSP_ExceptionElement>("SpecifySize", "White", "Plain", units, 2970,
                                                    2100, kSPSelected, "None", 3, 3);
    Model().Elements().push_back(std::move(e));
  }
  // Both were built for page 3; moving the second to page 6 keeps them from claiming the same
  // page.
  Model().Elements().back()->SetFirstPage(6);
  Model().Elements().back()->SetLastPage(6);
  std::string units, flag;
  Run<CDlgAddExceptions>(kExceptions, [&](HWND) {
    units = Setting("Units");
    flag = Setting("SPPaperSizeNoChange");
  });
  EXPECT_EQ(units, "Inches");
  EXPECT_EQ(flag, "Off");
}

// With 250 inserts in the list, one more for page 251 must be refused. The script presses OK
// itself and records what it finds; Run then presses Cancel, which is why the answer is IDCANCEL.
TEST_F(SPDialogsTest, OkOverTheLimitIsToldAndTheDialogStaysOpen) {
  std::string list;
  for (int page = 1; page <= 250; ++page) list += "I" + std::to_string(page) + " ";
  SetList(list, 2);
  const std::vector<BYTE> before = StoredSummary();
  bool stayed = false;
  std::string flag;
  size_t boxes = 0;
  const INT_PTR answer = Run<CDlgAddInserts>(kInserts, [&](HWND d) {
    Set("InsertOptions", "After");
    // The option was set behind the dialog's back, so the controls are told to read it again
    // before text is typed.
    SendMessageW(d, kRefreshRequestMessage, 0, 0);
    Type(d, 4453, u"251");
    host::click(GetDlgItem(d, IDOK));
    host::pump();
    // Has to be asked here, as the window is gone once Run returns.
    stayed = IsWindow(d) != FALSE;
    flag = Setting("IsOpenAddInsertsDialog");
    boxes = host::messageBoxes().size();
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(flag, "True") << "the controls go on reading the dialog as open";
  // Fatal on purpose: the next check indexes the first box.
  ASSERT_EQ(boxes, 1u);
  EXPECT_EQ(host::messageBoxes()[0].caption, u"Special Pages");
  EXPECT_EQ(Model().Elements().size(), 250u);
  EXPECT_EQ(StoredSummary(), before);
  EXPECT_EQ(Setting("IsOpenAddInsertsDialog"), "False");
}

// Types the pages out of order, "5, 1", and expects them placed by page around the exception for
// 2-3. The stored bytes are then decoded into a second model, which must describe the same list.
TEST_F(SPDialogsTest, GoodOkStoresTheListItDecodesTo) {
  SetList("F X2-3", 2);
  const INT_PTR answer = Run<CDlgAddInserts>(
      kInserts,
      [&](HWND d) {
        Set("InsertOptions", "After");
        Set("SPPaperType", "Recycled");
        SendMessageW(d, kRefreshRequestMessage, 0, 0);
        Type(d, 4453, u"5, 1");
      },
      IDOK);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Setting("IsOpenAddInsertsDialog"), "False");
  EXPECT_EQ(DescribeSpElements(Model().Elements()), "F I1/Recycled X2-3 I5/Recycled");
  const std::vector<BYTE> stored = StoredSummary();
  // ParseSummaryValue is told to read kSPSummarySize bytes, so a shorter value has to stop the
  // test first.
  ASSERT_GE(stored.size(), kSPSummarySize);
  CSP_ListViewDisplayInfo decoded;
  // The new model needs its option code maps before it parses, as SetList does for the shared one.
  decoded.FillOptionCodeMaps(&m_sd);
  ASSERT_TRUE(decoded.ParseSummaryValue(&m_sd, stored.data(), kSPSummarySize));
  EXPECT_EQ(DescribeSpElements(decoded.Elements()), DescribeSpElements(Model().Elements()));
  host::pump();
  EXPECT_GE(g_refreshes, 1);
}

// The back cover takes its type from the second paper setting, so "Recycled" in SPPaperType2nd
// yields "B/Recycled" behind the insert.
TEST_F(SPDialogsTest, AddCoversOkBuildsTheCoversOnlyWithValidControls) {
  SetList("I3", 1);
  const INT_PTR answer = Run<CDlgAddCovers>(
      kCovers,
      [&](HWND) {
        Set("CoverOptions", "BackOnly");
        Set("SPPaperType2nd", "Recycled");
      },
      IDOK);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(DescribeSpElements(Model().Elements()), "I3 B/Recycled");
  EXPECT_GE(StoredSummary().size(), kSPSummarySize);
  EXPECT_EQ(Setting("IsOpenAddCoversDialog"), "False");
}

// Switches the cover list to Both from three starting choices. From FrontOnly or BothDifferent the
// second paper turns from Plain and White into Recycled and Yellow; from BackOnly it keeps Plain
// and White. No message box may appear.
TEST_F(SPDialogsTest, ChoosingBothCopiesTheFrontPaperWithoutAMessage) {
  SetList("", 1);
  struct Case {
    const char* from;
    bool copies;
  };
  for (const Case& c :
       {Case{"FrontOnly", true}, Case{"BothDifferent", true}, Case{"BackOnly", false}}) {
    SCOPED_TRACE(c.from);
    std::map<std::string, std::string> second;
    Run<CDlgAddCovers>(kCovers, [&](HWND d) {
      Set("CoverOptions", c.from);
      Set("SPPaperType", "Recycled");
      Set("SPPaperColor", "Yellow");
      Set("SPPaperType2nd", "Plain");
      Set("SPPaperColor2nd", "White");
      SendMessageW(d, kRefreshRequestMessage, 0, 0);
      // The options have no names of their own; "BothDifferent" is hidden while an Add
      // dialog is open: FrontOnly, BackOnly, Both, None.
      HWND combo = GetDlgItem(d, 6001);
      // Index 2 means Both only while the list has these four entries, so the count is checked
      // before choosing.
      ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
      const LRESULT both = 2;
      host::choose(combo, static_cast<int>(both));
      host::pump();
      for (const char* f : {"CoverOptions", "SPPaperType2nd", "SPPaperColor2nd"})
        second[f] = Setting(f);
    });
    EXPECT_EQ(second["CoverOptions"], "Both");
    EXPECT_EQ(second["SPPaperType2nd"], c.copies ? "Recycled" : "Plain");
    EXPECT_EQ(second["SPPaperColor2nd"], c.copies ? "Yellow" : "White");
    EXPECT_TRUE(host::messageBoxes().empty());
  }
}

}  // namespace
}  // namespace sp_dialogs_test
