// tests/pf/ui/specialpages/sp_summarylist_test.cpp - the special-pages summary list and its
// buttons
// A scripted user works the list and buttons of the special-pages dialog over the real list
// model of key 0. Lists are written as in the dialogs' tests: F front cover, B back cover,
// I<page> an insert, X<first>-<last> an exception, "*" selected.

#include "qvui/specialpages/spscreens.h"

#include "qvpf/datamgr.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"

#include "screen_bench.h"
#include "sp_describe.h"

#include "host/messagebox.h"
#include "host/propsheet.h"
#include "host/window.h"
#include "win/commctrl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sp_summarylist_test {
namespace {

using namespace Qvpf;

// Each test stores a list in the settings, opens the real dialog on it and works its controls as a
// user would. Changes then show up in three places that the tests compare: the shared list model,
// the rows of the list control, and the summary bytes in the settings. Work inside the dialog runs
// in a callback while it stands open, with message-box answers and nested dialogs scripted before
// the click that needs them. The last test repeats the main steps on the property-sheet tab, whose
// controls have other ids.
constexpr char kSpecialPages[] = "DLG_D045_SpecialPages";
constexpr int kList = 6400, kEdit = 6401, kDelete = 6402, kDeleteAll = 6403, kUp = 6404,
              kDown = 6405, kUndo = 6406, kAddInserts = 6408, kAddExceptions = 6409, kHelp = 6413,
              kCoversPicture = 7053, kInsertsPicture = 7054, kExceptionsPicture = 7055;

using pftest::DescribeSpElements;

// Store comes first and Run second, because the dialog reads the settings when it opens. Inside
// Run, Model gives the elements behind the list and Rows what the list control itself shows.
class SPSummaryListTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    pftest::ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_parent = CreateWindowExW(0, u"STATIC", u"Special Pages", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    // The box records live in the host, not in the fixture. A test that counts boxes needs them
    // empty at its start.
    host::clearMessageBoxes();
  }
  void TearDown() override {
    DestroySPDisplayInfoMap();
    // The handle is still null if SetUp gave up early, and IsWindow then keeps DestroyWindow from
    // being called.
    if (IsWindow(m_parent)) DestroyWindow(m_parent);
    pftest::ScreenBenchTest::TearDown();
  }

  // Looks the model up by key 0 on each call instead of keeping a pointer, and hands out the live
  // object, so a change made through it is a change to the dialog's own list.
  CSP_ListViewDisplayInfo& Model() { return *GetSPDisplayInfo(GetSPDisplayInfoMap(), 0); }
  // Stores \p text as the settings' value, which the dialog reads when it opens.
  void Store(const std::string& text) {
    // Keeps the bytes as they were written, for later comparison with StoredSummary. Even an empty
    // list must give some bytes, so an empty result means that storing failed.
    m_stored = pftest::StoreSpSummary(&m_sd, text);
    ASSERT_FALSE(m_stored.empty());
  }
  // Asks for the size first, with no buffer, then fetches the bytes. A value that is absent, empty
  // or unreadable comes back as an empty vector.
  std::vector<BYTE> StoredSummary() {
    DWORD size = 0;
    m_sd.GetBinaryValue("SpecialPagesSummary", nullptr, &size);
    std::vector<BYTE> value(size);
    if (size == 0 || FAILED(m_sd.GetBinaryValue("SpecialPagesSummary", value.data(), &size)))
      return {};
    value.resize(size);
    return value;
  }
  // The special-pages dialog with \p inside run while it stands open, then Cancel.
  void Run(const std::function<void(HWND)>& inside) {
    auto info = MakeInfo(kSheetKindDocument);
    CDlgSepcialPage dialog(info.get(), &m_sd, kSpecialPages, true);
    dialog.SetParentWindow(m_parent);
    // The script is registered before Open, since it has to run while the dialog stands. The pump
    // lets the dialog finish its posted messages first. An ASSERT in the callback leaves only that
    // callback, so Cancel is still clicked and the dialog closes.
    host::scriptDialog(u"#1989", [&](HWND d) {
      host::pump();
      inside(d);
      host::click(GetDlgItem(d, IDCANCEL));
    });
    dialog.Open();
  }
  // One character per row, taken from the list control and not from the model: "*..*" means four
  // rows with the first and last selected. Comparing it with DescribeSpElements shows whether the
  // two agree.
  static std::string Rows(HWND d) {
    HWND list = GetDlgItem(d, kList);
    std::string out;
    const auto count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT n = 0; n < count; ++n) {
      out += (SendMessageW(list, LVM_GETITEMSTATE, n, LVIS_SELECTED) & LVIS_SELECTED) ? '*' : '.';
    }
    return out;
  }
  // Selects the elements marked in \p marks ('*' selected) and refreshes the dialog.
  void Select(HWND d, const std::string& marks) {
    // Writes the selection into the model, not the control, so the dialog has to be told to take
    // it over. The request is posted and takes effect only in the pump. Elements beyond the marks
    // keep their state.
    for (size_t n = 0; n < marks.size() && n < Model().Elements().size(); ++n)
      Model().Elements()[n]->SetState(marks[n] == '*' ? kSPSelected : kSPNotSelected);
    PostMessageW(d, kRefreshRequestMessage, 0, 0);
    host::pump();
  }
  // Counts the runs of the covers, inserts and exceptions dialogs recorded so far. Tests take it
  // before and after a step and compare, so earlier runs do not matter.
  static size_t AddDialogsRun() {
    size_t count = 0;
    for (const auto& record : host::dialogs())
      if (record.templateName == u"#1985" || record.templateName == u"#1986" ||
          record.templateName == u"#1987")
        ++count;
    return count;
  }
  static bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

  HWND m_parent = nullptr;
  std::vector<BYTE> m_stored;
};

// With no rows, the list also gives up its tab stop, and the Down key must not create or select
// anything. Adding remains possible.
TEST_F(SPSummaryListTest, AnEmptyListLeavesNothingToEdit) {
  Store("");
  Run([&](HWND d) {
    for (int id : {kEdit, kDelete, kDeleteAll, kUp, kDown}) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, kAddInserts));
    HWND list = GetDlgItem(d, kList);
    EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & WS_TABSTOP, 0);
    host::key(list, VK_DOWN);
    host::pump();
    EXPECT_FALSE(Model().HasElements());
    EXPECT_EQ(Rows(d), "");
  });
}

// The covers are edited as a pair, so clicking row 0 must also mark the back cover in row 3, in
// the control as well as in the model.
TEST_F(SPSummaryListTest, ClickingAFrontCoverSelectsTheBackCoverAndEditOpensCovers) {
  Store("F I3 X5-7 B");
  Run([&](HWND d) {
    HWND list = GetDlgItem(d, kList);
    EXPECT_NE(GetWindowLongPtrW(list, GWL_STYLE) & WS_TABSTOP, 0);
    ASSERT_TRUE(host::choose(list, 0));
    host::pump();
    EXPECT_EQ(Rows(d), "*..*");
    EXPECT_EQ(DescribeSpElements(Model().Elements()), "F* I3 X5-7 B*");
    EXPECT_TRUE(Enabled(d, kEdit));
    EXPECT_TRUE(Enabled(d, kDelete));
    bool opened = false;
    // Scripted ahead of the click on Edit, which is what opens the covers dialog. The flag shows
    // that it really ran and that the selection led to covers, not to inserts or exceptions.
    host::scriptDialog(u"#1985", [&](HWND covers) {
      opened = true;
      host::click(GetDlgItem(covers, IDCANCEL));
    });
    host::click(GetDlgItem(d, kEdit));
    host::pump();
    EXPECT_TRUE(opened);
    EXPECT_EQ(Model().GetOpenDialog(), 0);
    EXPECT_EQ(Model().GetLastOperation(), 0);  // cancelled: the last operation put back
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kEdit));
  });
}

// An insert and an exception have no Add dialog in common, so selecting both disables Edit. Double
// click is a second way into editing and has to respect the same rule.
TEST_F(SPSummaryListTest, AMixedSelectionCannotBeEdited) {
  Store("I3 X5-7");
  Run([&](HWND d) {
    Select(d, "**");
    EXPECT_EQ(Rows(d), "**");
    EXPECT_FALSE(Enabled(d, kEdit));
    // A double click on the selection as it stands opens nothing.
    const size_t before = AddDialogsRun();
    // The notification is built by hand, since a real double click would first select the single
    // row under the mouse and undo the mixed selection.
    NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = GetDlgItem(d, kList);
    activate.hdr.idFrom = kList;
    activate.hdr.code = NM_DBLCLK;
    SendMessageW(d, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&activate));
    host::pump();
    EXPECT_EQ(AddDialogsRun(), before);
    EXPECT_EQ(DescribeSpElements(Model().Elements()), "I3* X5-7*");
  });
}

// Each button disables itself by its own success, so the focus has to move on: Delete All leaves
// nothing to delete and passes it to Undo, and Undo, with nothing more to take back, passes it to
// Help.
TEST_F(SPSummaryListTest, DeleteAllMovesTheFocusToUndoAndUndoToHelp) {
  Store("F* I3 B*");
  Run([&](HWND d) {
    // The answer must be queued first, because the question is asked while the click is being
    // handled.
    host::queueMessageBoxAnswer(IDYES);
    ASSERT_TRUE(host::click(GetDlgItem(d, kDeleteAll)));
    host::pump();
    ASSERT_EQ(host::messageBoxes().size(), 1u);
    EXPECT_EQ(host::messageBoxes()[0].caption, u"Delete All");
    EXPECT_EQ(host::messageBoxes()[0].text, u"Delete all special pages?");
    EXPECT_FALSE(Model().HasElements());
    EXPECT_EQ(Rows(d), "");
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kUndo));
    ASSERT_TRUE(host::click(GetDlgItem(d, kUndo)));
    host::pump();
    EXPECT_EQ(DescribeSpElements(Model().Elements()), "F* I3 B*");
    // Undo restores the selection along with the elements, and the stored bytes are again exactly
    // those that Store wrote.
    EXPECT_EQ(Rows(d), "*.*");
    EXPECT_EQ(StoredSummary(), m_stored);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kHelp));
    EXPECT_FALSE(Enabled(d, kUndo));
  });
}

// A refused question must leave no trace: same elements, same bytes, and no last operation. The
// accepted one afterwards shows that the same click does work.
TEST_F(SPSummaryListTest, DeleteAnsweredNoStoresNothing) {
  Store("I3* I5");
  Run([&](HWND d) {
    host::queueMessageBoxAnswer(IDNO);
    ASSERT_TRUE(host::click(GetDlgItem(d, kDelete)));
    host::pump();
    EXPECT_EQ(DescribeSpElements(Model().Elements()), "I3* I5");
    EXPECT_EQ(StoredSummary(), m_stored);
    EXPECT_EQ(Model().GetLastOperation(), 0);
    host::queueMessageBoxAnswer(IDYES);
    ASSERT_TRUE(host::click(GetDlgItem(d, kDelete)));
    host::pump();
    EXPECT_EQ(host::messageBoxes().back().caption, u"Delete");
    // The selection moves to the element that remains, so the next command has something to act
    // on.
    EXPECT_EQ(DescribeSpElements(Model().Elements()), "I5*");
    EXPECT_EQ(Rows(d), "*");
    // The settings have already changed while the dialog is still open; deleting does not wait for
    // it to close.
    EXPECT_NE(StoredSummary(), m_stored);
  });
}

// Three inserts at page 3 can change places only among themselves. The last one goes from row 2 to
// 1 to 0, and there Up is disabled and has to give the focus away.
TEST_F(SPSummaryListTest, AnInsertMovedFirstAtItsPageHandsTheFocusToTheDownArrow) {
  Store("I3 I3 I3");
  Run([&](HWND d) {
    Select(d, "..*");
    EXPECT_TRUE(Enabled(d, kUp));
    // Puts the focus on the button that is about to be disabled; otherwise the handover to the
    // down arrow could not be seen.
    ASSERT_TRUE(host::focus(GetDlgItem(d, kUp)));
    ASSERT_TRUE(host::click(GetDlgItem(d, kUp)));
    host::pump();
    EXPECT_EQ(Rows(d), ".*.");
    ASSERT_TRUE(host::click(GetDlgItem(d, kUp)));
    host::pump();
    EXPECT_EQ(Rows(d), "*..");
    EXPECT_EQ(Model().GetLastOperation(), 8);
    EXPECT_FALSE(Enabled(d, kUp));
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kDown));
  });
}

TEST_F(SPSummaryListTest, TheRowTipJoinsTheRowsTexts) {
  Store("F I3");
  Run([&](HWND d) {
    HWND list = GetDlgItem(d, kList);
    RECT row{};
    // LVM_GETITEMRECT reads the wanted part of the row from left and then overwrites the whole
    // rectangle with the result.
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    RECT window{};
    GetWindowRect(list, &window);
    // A point a little inside the row, at half its height. The tip request names no row, so the
    // list has to find it from the cursor, and the cursor position is in screen coordinates.
    POINT at{row.left + 4, (row.top + row.bottom) / 2};
    ClientToScreen(list, &at);
    host::setCursorPos(at);
    NMTTDISPINFOW tip{};
    tip.hdr.code = TTN_GETDISPINFOW;
    tip.hdr.hwndFrom = list;
    SendMessageW(list, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip.lpszText, nullptr);
    const CSPElement& insert = *Model().Elements()[1];
    EXPECT_EQ(std::u16string(tip.lpszText), u"Pages " + insert.GetPositionText(&m_sd) + u";  " +
                                                insert.GetKindText(&m_sd) + u";  " +
                                                insert.GetPaperText(&m_sd));
    // Checks the beginning against a fixed text as well, because the comparison above is put
    // together from the element's own methods and would follow a mistake in them.
    EXPECT_EQ(std::u16string(tip.lpszText).substr(0, 8), u"Pages 3;");
  });
}

// 250 inserts close the way to another insert, but not to exceptions or covers. Button and picture
// must agree on this, and the picture shows it through its cursor and its click.
TEST_F(SPSummaryListTest, TwoHundredFiftyInsertsLeaveNoRoomForAnother) {
  std::string list;
  for (int n = 1; n <= 250; ++n) list += "I" + std::to_string(n) + " ";
  Store(list);
  Run([&](HWND d) {
    EXPECT_EQ(SendMessageW(GetDlgItem(d, kList), LVM_GETITEMCOUNT, 0, 0), 250);
    EXPECT_FALSE(Enabled(d, kAddInserts));
    EXPECT_TRUE(Enabled(d, kAddExceptions));
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW), hand = LoadCursorW(nullptr, IDC_HAND);
    // The hand only over the pictures that still open something.
    for (auto [id, reacts] :
         {std::pair{kInsertsPicture, false}, std::pair{kExceptionsPicture, true},
          std::pair{kCoversPicture, true}}) {
      HWND picture = GetDlgItem(d, id);
      ASSERT_NE(picture, nullptr) << id;
      // Back to the arrow before each picture. A hand left over from the one before would
      // otherwise look like an answer from a picture that does not react.
      SetCursor(arrow);
      SendMessageW(picture, WM_SETCURSOR, reinterpret_cast<WPARAM>(picture), 0);
      EXPECT_EQ(GetCursor(), reacts ? hand : arrow) << id;
    }
    const size_t before = AddDialogsRun();
    ASSERT_TRUE(host::click(GetDlgItem(d, kInsertsPicture)));
    host::pump();
    EXPECT_EQ(AddDialogsRun(), before);
    // The exceptions picture still opens its dialog.
    bool opened = false;
    host::scriptDialog(u"#1987", [&](HWND add) {
      opened = true;
      host::click(GetDlgItem(add, IDCANCEL));
    });
    ASSERT_TRUE(host::click(GetDlgItem(d, kExceptionsPicture)));
    host::pump();
    EXPECT_TRUE(opened);
  });
}

// Counts the list's row rebuilds and insertions above the list's own window procedure.
struct RowCounter {
  // A window procedure has no object to go with it, so the previous procedure and the counts are
  // static. Only one counter can be in use at a time.
  static inline WNDPROC previous = nullptr;
  static inline int rebuilds = 0, inserts = 0;
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == LVM_DELETEALLITEMS) ++rebuilds;
    if (m == LVM_INSERTITEMW) ++inserts;
    // Every message goes on to the list's own procedure, so counting does not change what the list
    // does.
    return CallWindowProcW(previous, w, m, wp, lp);
  }
  explicit RowCounter(HWND list) : m_list(list) {
    rebuilds = inserts = 0;
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  // Puts the list's own procedure back. The counter is local to the callback, so this happens
  // before Run clicks Cancel, while the list still exists.
  ~RowCounter() { SetWindowLongPtrW(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous)); }
  HWND m_list;
};

// A move keeps the number of rows, so the list may rewrite them where they stand, without a single
// delete or insert message. After the deletion it is emptied once and gets its two remaining rows
// anew.
TEST_F(SPSummaryListTest, AMoveRefreshesTheRowsInPlaceAnotherChangeRebuildsThem) {
  Store("I3 I3 I5");
  Run([&](HWND d) {
    Select(d, ".*.");
    HWND list = GetDlgItem(d, kList);
    RowCounter counter(list);
    ASSERT_TRUE(host::click(GetDlgItem(d, kUp)));
    host::pump();
    EXPECT_EQ(Rows(d), "*..");
    // The counts add up from the counter's construction, so the move must be checked before the
    // deletion.
    EXPECT_EQ(RowCounter::rebuilds, 0);
    EXPECT_EQ(RowCounter::inserts, 0);
    host::queueMessageBoxAnswer(IDYES);
    ASSERT_TRUE(host::click(GetDlgItem(d, kDelete)));
    host::pump();
    EXPECT_EQ(DescribeSpElements(Model().Elements()), "I3* I5");
    EXPECT_EQ(RowCounter::rebuilds, 1);
    EXPECT_EQ(RowCounter::inserts, 2);
  });
}

TEST_F(SPSummaryListTest, TheArrowPictureIsCentredWithItsMagentaShowingTheFace) {
  Store("I3 I3");
  Run([&](HWND d) {
    Select(d, ".*");
    // Up can move (the black arrow 44300), down cannot (the grey 54449).
    for (auto [id, ink] : {std::pair{kUp, RGB(0, 0, 0)}, std::pair{kDown, RGB(128, 128, 128)}}) {
      HWND button = GetDlgItem(d, id);
      RECT client{};
      GetClientRect(button, &client);
      const auto shot = host::renderWindow(button);
      ASSERT_TRUE(shot) << id;
      ASSERT_EQ(shot->width, client.right);
      // The 13 x 9 picture centred; its point row is 1 (up) or 7 (down), its base row 8 or 0.
      const int x = (client.right - 13) / 2, y = (client.bottom - 9) / 2;
      const int tip = id == kUp ? 1 : 7, base = id == kUp ? 8 : 0;
      // Taken two pixels left of the picture, where only the button face can be. It must not be
      // magenta itself, or the checks around the point would prove nothing.
      const COLORREF face = shot->at(x - 2, y + 4);
      EXPECT_NE(face, RGB(255, 0, 255)) << id;
      EXPECT_EQ(shot->at(x + 6, y + tip), ink) << id;
      EXPECT_EQ(shot->at(x + 6, y + base), ink) << id;
      EXPECT_EQ(shot->at(x, y + base), ink) << id;
      EXPECT_EQ(shot->at(x + 12, y + base), ink) << id;
      // Magenta around the point shows the button face.
      EXPECT_EQ(shot->at(x, y + tip), face) << id;
      EXPECT_EQ(shot->at(x + 12, y + tip), face) << id;
      // Directly beside the point, so the point must be exactly one pixel wide on this side.
      EXPECT_EQ(shot->at(x + 5, y + tip), face) << id;
    }
  });
}

// Adds a front cover and two inserts, deletes all, and undoes it. The focus moves to Undo and then
// to Help, as in the dialog.
TEST_F(SPSummaryListTest, OnTheTabAddDeleteAllAndUndoWorkTheStoredList) {
  Store("");
  constexpr int kTabList = 1492, kTabInsertsPicture = 7054, kTabAddCovers = 1493,
                kTabDeleteAll = 1498, kTabUndo = 1499, kTabHelp = 7052;
  // Filled while the sheet is open and checked after Run, when the model and the controls can no
  // longer be asked.
  std::string afterAdd, afterDelete, afterUndo;
  bool focusOnUndo = false, focusOnHelp = false;
  pftest::CoreSheet sheet(kSheetKindDocument, &m_params,
                          [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
                            tabs.push_back(std::make_unique<CTabSepcialPage>(
                                info, &m_sd, "TAB_T010_SpecialPages", true));
                          });
  sheet.Run([&](HWND s) {
    host::pump();
    HWND page = host::sheetPage(s, 0);
    host::scriptDialog(u"#1985", [](HWND covers) { host::click(GetDlgItem(covers, IDOK)); });
    host::click(GetDlgItem(page, kTabAddCovers));
    host::pump();
    // The inserts picture opens Add Inserts as the button does.
    host::scriptDialog(u"#1986", [](HWND inserts) {
      host::type(GetDlgItem(inserts, 4453), u"2,3");
      host::click(GetDlgItem(inserts, IDOK));
    });
    host::click(GetDlgItem(page, kTabInsertsPicture));
    host::pump();
    // The elements are described here, before Delete All empties the model. The later checks
    // search this text for single elements, so selection marks in it do no harm.
    afterAdd = DescribeSpElements(Model().Elements());
    host::queueMessageBoxAnswer(IDYES);
    host::click(GetDlgItem(page, kTabDeleteAll));
    host::pump();
    afterDelete = std::to_string(SendMessageW(GetDlgItem(page, kTabList), LVM_GETITEMCOUNT, 0, 0));
    focusOnUndo = GetFocus() == GetDlgItem(page, kTabUndo);
    host::click(GetDlgItem(page, kTabUndo));
    host::pump();
    afterUndo = std::to_string(SendMessageW(GetDlgItem(page, kTabList), LVM_GETITEMCOUNT, 0, 0));
    focusOnHelp = GetFocus() == GetDlgItem(page, kTabHelp);
    host::clickSheetButton(s, IDCANCEL);
  });
  EXPECT_EQ(afterAdd.substr(0, 1), "F");
  EXPECT_NE(afterAdd.find("I2"), std::string::npos) << afterAdd;
  EXPECT_NE(afterAdd.find("I3"), std::string::npos) << afterAdd;
  EXPECT_EQ(afterDelete, "0");
  EXPECT_TRUE(focusOnUndo);
  // The front cover and the inserts at pages 2 and 3 make the three rows that Undo has to bring
  // back.
  EXPECT_EQ(afterUndo, "3");
  EXPECT_TRUE(focusOnHelp);
}

}  // namespace
}  // namespace sp_summarylist_test
