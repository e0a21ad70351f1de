// tests/pf/ui/specialpages/pagelist_dialog_test.cpp - the page list in its dialogs
// The check at kill focus and OK, the "Before" rule, the OK button's state and the
// multi-edit rule of the insert position, over the sample and a window holding one edit
// item.

#include "qvui/specialpages/cst_insertoptions.h"
#include "qvui/specialpages/pagelist.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "qvpf/checkstring.h"
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "support/fake_cst_handler.h"
#include "sp_pages_sample.h"
#include "win/error.h"
#include "win/user.h"

#include "host/messagebox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace pagelist_dialog_test {

using namespace Qvpf;

// Exercises the page-list rules directly, without the real dialogs: committing or refusing a list,
// emptying it for "Before", working out the OK button's state, and dimming the list in multi-edit.
// The fixture supplies a bare window with an edit under the expected id, and the functions are
// called with that window, the sample's m_data and a CDspInfo_Pages holding the text. The
// multi-edit tests also fill the display model taken from the shared map, which TearDown destroys
// so that no elements reach the next test. The last test uses a model of its own and needs no
// fixture.
constexpr int kPagesEditId = pftest::kSPPagesEditId;

class PageListDialogTest : public pftest::SPPagesSampleTest {
 protected:
  void SetUp() override {
    pftest::SPPagesSampleTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QvPagesDialog";
    RegisterClassW(&wc);
    m_dialog = CreateWindowExW(0, u"QvPagesDialog", u"Add", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control id. CommitPageListText and
    // IsPageListValidAtOk are given the dialog and this id, not the edit's handle, so the id must
    // match.
    m_edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 10, 10, 120, 20, m_dialog,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPagesEditId)), nullptr,
                             nullptr);
    // A second place for the focus, so that a test can see it return to m_edit.
    m_other = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 10, 40, 120, 20, m_dialog,
                              nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the parent also destroys its children, so m_edit and m_other need no call of
    // their own.
    if (IsWindow(m_dialog)) DestroyWindow(m_dialog);
    DestroySPDisplayInfoMap();
    pftest::SPPagesSampleTest::TearDown();
  }
  std::u16string EditText() {
    WCHAR text[128] = {};
    GetWindowTextW(m_edit, text, 128);
    return text;
  }
  std::u16string Wide(const char* feature) {
    std::u16string value;
    EXPECT_EQ(m_data.GetOptionWide(feature, value), S_OK) << feature;
    return value;
  }
  int32_t Int(const char* feature) {
    int32_t value = 0;
    EXPECT_EQ(m_data.GetOptionInt(feature, value), S_OK) << feature;
    return value;
  }

  HWND m_dialog = nullptr;
  HWND m_edit = nullptr;
  HWND m_other = nullptr;
};

// --- kill focus and OK -----------------------------------------------------------------

TEST_F(PageListDialogTest, ValidListReachesTheFeature) {
  CDspInfo_Pages info(&m_data, nullptr);
  ASSERT_TRUE(info.SetFeature("ExceptionPages"));
  CCheckStringCode rules(&m_mgr, "ExceptionPages");
  // The text is set on info alone and m_edit stays empty, yet this list must reach the feature:
  // what gets committed is the text info holds, not the edit's.
  info.SetText(u"2, 5-7");
  EXPECT_TRUE(CommitPageListText(info, &rules, m_dialog, kPagesEditId));
  EXPECT_EQ(Wide("ExceptionPages"), u"2, 5-7");  // as typed
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(PageListDialogTest, RefusedListRestoresTheFeatureTextAndKeepsTheFocus) {
  ASSERT_EQ(m_data.SetOptionWide("ExceptionPages", u"4"), S_OK);
  CDspInfo_Pages info(&m_data, nullptr);
  ASSERT_TRUE(info.SetFeature("ExceptionPages"));
  CCheckStringCode rules(&m_mgr, "ExceptionPages");
  struct Refused {
    const char16_t* text;
    const char16_t* textPart;
  };
  for (const Refused& r :
       {Refused{u"9-3", u"ends before it starts"},
        Refused{u"0", u"takes page numbers"},  // ExceptionPages starts at 1
        Refused{u"1-2-", u"only one end open"}, Refused{u"a", u"takes page numbers"}}) {
    host::clearMessageBoxes();
    // Moves the focus away in every round. After the first refusal it already rests on m_edit, and
    // the focus check below would pass without anything having been moved.
    SetFocus(m_other);
    // The edit and info both receive the refused text, so a "4" in the edit afterwards can only
    // come from restoring the feature's value. That value is never overwritten, which lets all
    // rounds share it.
    SetWindowTextW(m_edit, r.text);
    info.SetText(r.text);
    EXPECT_FALSE(CommitPageListText(info, &rules, m_dialog, kPagesEditId));
    EXPECT_EQ(Wide("ExceptionPages"), u"4");
    EXPECT_EQ(EditText(), u"4");
    EXPECT_EQ(GetFocus(), m_edit);
    const auto boxes = host::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, m_dialog);
    EXPECT_NE(boxes[0].text.find(r.textPart), std::u16string::npos);
  }
}

TEST_F(PageListDialogTest, BeforeEmptiesTheInsertPagesOfTheOpenDialog) {
  ASSERT_EQ(m_data.SetOptionWide("InsertPages", u"3, 8"), S_OK);
  SetWindowTextW(m_edit, u"3, 8");
  ASSERT_EQ(m_data.SetOptionString("InsertOptions", "Before"), S_OK);
  // Closed dialog: nothing happens.
  EXPECT_FALSE(ClearPagesBeforeFirstPage(&m_data, m_edit));
  EXPECT_EQ(Wide("InsertPages"), u"3, 8");
  // With the dialog open but the position on "After", the list must still survive. It takes both
  // conditions, open dialog and "Before", for the call to empty the feature and the edit and
  // return true.
  ASSERT_EQ(m_data.SetOptionString("IsOpenAddInsertsDialog", "True"), S_OK);
  ASSERT_EQ(m_data.SetOptionString("InsertOptions", "After"), S_OK);
  EXPECT_FALSE(ClearPagesBeforeFirstPage(&m_data, m_edit));
  ASSERT_EQ(m_data.SetOptionString("InsertOptions", "Before"), S_OK);
  EXPECT_TRUE(ClearPagesBeforeFirstPage(&m_data, m_edit));
  EXPECT_EQ(Wide("InsertPages"), u"");
  EXPECT_EQ(EditText(), u"");
}

TEST_F(PageListDialogTest, OkButtonIsDisabledWhileANeededListIsEmpty) {
  struct Case {
    const char* button;
    const char* insertsOpen;
    const char* position;
    const char* exceptionsOpen;
    const char16_t* text;
    int32_t state;
  };
  // An empty list disables OK in two situations: Add Inserts is open with "After", or Add
  // Exceptions is open. The position has no say in the second, which is why the BTN_D037_OK row
  // with "Before" is still disabled. Text in the edit, or no open dialog, leaves the state that
  // was passed in.
  const Case cases[] = {
      {"BTN_D036_OK", "True", "After", "False", u"", kDspDisabled},
      {"BTN_D036_OK", "True", "After", "False", u"3", kDspNormal},
      {"BTN_D036_OK", "True", "Before", "False", u"", kDspNormal},  // no pages needed
      {"BTN_D037_OK", "False", "After", "True", u"", kDspDisabled},
      {"BTN_D037_OK", "False", "Before", "True", u"", kDspDisabled},
      {"BTN_D037_OK", "False", "After", "True", u"1-2", kDspNormal},
      {"BTN_D037_OK", "False", "After", "False", u"", kDspNormal},  // no dialog open
  };
  for (const Case& c : cases) {
    ASSERT_EQ(m_data.SetOptionString("IsOpenAddInsertsDialog", c.insertsOpen), S_OK);
    ASSERT_EQ(m_data.SetOptionString("InsertOptions", c.position), S_OK);
    ASSERT_EQ(m_data.SetOptionString("IsOpenAddExceptionsDialog", c.exceptionsOpen), S_OK);
    SetWindowTextW(m_edit, c.text);
    EXPECT_EQ(PageListOkState(&m_data, m_dialog, c.button, kDspNormal), c.state)
        << c.button << " " << c.insertsOpen << " " << c.position << " " << c.exceptionsOpen;
  }
  // Its own state stays when the rule does not disable it.
  SetWindowTextW(m_edit, u"3");
  // The loop's last row has left both dialogs closed, so the hidden state passed in must come back
  // unchanged rather than turn into normal.
  EXPECT_EQ(PageListOkState(&m_data, m_dialog, "BTN_D037_OK", kDspHidden), kDspHidden);
}

// --- the insert position's rule --------------------------------------------------------

class StateSource : public pftest::FakeCstHandler {
 public:
  // Gives the same answer for every feature, so a kCstDimOut in the test below must come from the
  // handler wrapped around it.
  int32_t GetFeatureState(const char*) override { return kCstMarked; }
};

TEST_F(PageListDialogTest, PageListIsDimmedInMultiEdit) {
  StateSource wrapped;
  CCstHandler_InsertOptions handler(&wrapped, &m_data);
  // The handler is not given this model, so the elements have to go into the one from the shared
  // map for it to find them.
  CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  auto insert = [](int32_t page, int32_t state) {
    return std::make_unique<CSP_InsertElement>("After", "A4", "White", "Plain", "Off", "", 1, page,
                                               0, 0, state);
  };
  auto exception = [](int32_t page, int32_t state) {
    return std::make_unique<CSP_ExceptionElement>("A4", "White", "Plain", "", 0, 0, state, "None",
                                                  page, page);
  };
  struct Case {
    const char* name;
    int32_t openDialog;
    std::function<void(CSP_ListViewDisplayInfo::ElementList&)> fill;
    int32_t state;
  };
  // Dimming takes open dialog 4 and at least two selected elements of one kind. An unselected
  // insert between two selected exceptions does not count against them, while one insert plus one
  // exception is a mixed selection and keeps the wrapped handler's kCstMarked. The last row
  // repeats the first with dialog 2 and is not dimmed.
  const Case cases[] = {
      {"two inserts edited", 4,
       [&](auto& l) {
         l.push_back(insert(2, kSPSelected));
         l.push_back(insert(5, kSPSelected));
       },
       kCstDimOut},
      {"two exceptions edited", 4,
       [&](auto& l) {
         l.push_back(exception(2, kSPSelected));
         l.push_back(insert(3, kSPNotSelected));
         l.push_back(exception(5, kSPSelected));
       },
       kCstDimOut},
      {"one insert edited", 4, [&](auto& l) { l.push_back(insert(2, kSPSelected)); }, kCstMarked},
      {"insert and exception", 4,
       [&](auto& l) {
         l.push_back(insert(2, kSPSelected));
         l.push_back(exception(5, kSPSelected));
       },
       kCstMarked},
      {"two inserts while adding", 2,
       [&](auto& l) {
         l.push_back(insert(2, kSPSelected));
         l.push_back(insert(5, kSPSelected));
       },
       kCstMarked},
  };
  for (const Case& c : cases) {
    // The rows share one model, so elements left from the previous row would change the selection.
    model->Elements().clear();
    c.fill(model->Elements());
    model->SetOpenDialog(c.openDialog);
    EXPECT_EQ(handler.GetFeatureState("InsertPages"), c.state) << c.name;
    EXPECT_EQ(handler.GetWrappedHandler(), &wrapped);
  }
}

TEST_F(PageListDialogTest, DimmedPageListIsValidAtOkUnchecked) {
  CCstHandler_InsertOptions handler(m_data.GetCstHandler(), &m_data);
  CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  for (int i = 0; i < 2; ++i)
    model->Elements().push_back(std::make_unique<CSP_ExceptionElement>(
        "A4", "White", "Plain", "", 0, 0, kSPSelected, "None", i + 1, i + 1));
  model->SetOpenDialog(4);
  CDspInfo_Pages info(&m_data, &handler);
  ASSERT_TRUE(info.SetFeature("ExceptionPages"));
  // Brings the handler's answer into info: the dimmed feature becomes kDspDisabled, and the check
  // at OK then accepts even the reversed range 9-3.
  info.RefreshState();
  EXPECT_EQ(info.GetDisplayState(), kDspDisabled);
  info.SetText(u"9-3");
  EXPECT_TRUE(IsPageListValidAtOk(info, nullptr, m_dialog, kPagesEditId));
  EXPECT_TRUE(host::messageBoxes().empty());
  // Out of multi-edit it is checked: refused, the dialog stays.
  model->SetOpenDialog(0);
  info.RefreshState();
  EXPECT_EQ(info.GetDisplayState(), kDspNormal);
  EXPECT_FALSE(IsPageListValidAtOk(info, nullptr, m_dialog, kPagesEditId));
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

TEST(SPSelectionKindTest, KindOfTheSelectedElements) {
  auto cover = [](int32_t kind, int32_t state) {
    return std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Plain", "NoPrint", "Off", "",
                                              0, 0, kind, state);
  };
  auto insert = [](int32_t state) {
    return std::make_unique<CSP_InsertElement>("After", "A4", "White", "Plain", "Off", "", 1, 1, 0,
                                               0, state);
  };
  auto exception = [](int32_t state) {
    return std::make_unique<CSP_ExceptionElement>("A4", "White", "Plain", "", 0, 0, state, "None",
                                                  1, 1);
  };
  CSP_ListViewDisplayInfo model;
  auto& l = model.Elements();
  // Starts at a value no case expects, so the 0 below shows that the call writes the count even
  // for an empty model.
  size_t count = 9;
  EXPECT_EQ(model.GetSelectionKind(count), 5);  // empty
  EXPECT_EQ(count, 0u);
  // The order fixes the indexes used below: 0 front cover, 1 insert, 2 exception, 3 back cover.
  l.push_back(cover(kSPFrontCover, kSPNotSelected));
  l.push_back(insert(kSPNotSelected));
  l.push_back(exception(kSPNotSelected));
  l.push_back(cover(kSPBackCover, kSPNotSelected));
  EXPECT_EQ(model.GetSelectionKind(count), 5);  // nothing selected
  l[3]->SetState(kSPSelected);
  EXPECT_EQ(model.GetSelectionKind(count), kSPBackCover);
  // Two covers count as one kind of selection although their own kinds differ, and the earlier
  // element decides the answer. Other mixtures give 5, the same answer as for no selection, so the
  // count is what tells them apart.
  l[0]->SetState(kSPSelected);
  EXPECT_EQ(model.GetSelectionKind(count), kSPFrontCover);  // both covers: the first's kind
  EXPECT_EQ(count, 2u);
  l[1]->SetState(kSPSelected);
  EXPECT_EQ(model.GetSelectionKind(count), 5);  // a cover and an insert
  // Both covers have to be deselected to leave the insert alone; with either one still selected
  // the answer would stay 5.
  l[0]->SetState(kSPNotSelected);
  l[3]->SetState(kSPNotSelected);
  EXPECT_EQ(model.GetSelectionKind(count), kSPInsert);
  l[2]->SetState(kSPSelected);
  EXPECT_EQ(model.GetSelectionKind(count), 5);  // an insert and an exception
  EXPECT_EQ(count, 2u);
  l[1]->SetState(kSPNotSelected);
  EXPECT_EQ(model.GetSelectionKind(count), kSPException);
}

}  // namespace pagelist_dialog_test
