// tests/pf/ui/controls/editcombobox_test.cpp - combo boxes with a typed edit part
// The factory's edit combo box: the list of visible options, the feature's text in the
// edit with the caret after it, the edit child subclassed once for the hot-key hook and
// restored when the box goes; the kill-focus rule; the favourite-name checks (blank names,
// lengths in UTF-16 units or code-page bytes) and FitInput, which never splits a pair.
#include "qvui/controls/editcombobox.h"

#include "edit_bench.h"
#include "qvpf/checkstring.h"

#include "host/text.h"
#include "host/window.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>

namespace editcombobox_test {
namespace {

using namespace Qvpf;
using pftest::kEditClear;
using pftest::kEditFavoriteName;
using pftest::kEditNote;
using pftest::kEditRestore;

// A favourite-name box as the favourites screens make them: 1 to 8 characters.
class NameBox : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  // The upper limit is one number with two units: UTF-16 units while pfsst_PJLUTF8 is "On", bytes
  // of the ANSI code page while it is "Off". The tables and cut texts below are all built around
  // 8.
  int32_t GetMaxLength() override { return 8; }
  int32_t GetMinLength() override { return 1; }
  // A feature change goes through LimitInput, which makes the checker that TextRules needs and
  // sets the edit's limit. Other updates refresh the label alone, so without the feature flag
  // there would be no checker.
  void UpdateLabel(uint8_t flags, bool) override {
    if ((flags & kChangeFeature) != 0)
      LimitInput(GetFeatureName());
    else
      SetLabelText();
  }
};

class EditComboBoxTest : public pftest::EditBenchTest {
 protected:
  // The code page is host state rather than a member of the fixture, so a case that switched to
  // 932 would leak into the next test unless 1252 is put back.
  void TearDown() override {
    EditBenchTest::TearDown();
    host::setAnsiCodePage(1252);
  }
  HWND Box() { return Item(kEditFavoriteName); }
  // cbSize has to be filled in before the call. The rest starts as zeros, so a failed call gives a
  // null handle, which the callers can assert on.
  HWND EditChild() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(Box(), &info);
    return info.hwndItem;
  }
};

TEST_F(EditComboBoxTest, ShowsTheFeaturesTextOverTheVisibleOptions) {
  auto* box = dynamic_cast<CEditComboBox*>(Create("CMB_D907_FavoriteName"));
  ASSERT_NE(box, nullptr) << "layout type 13";
  m_screen->InitDone();
  // The count covers the visible options only; an option hidden by the feature has no row.
  ASSERT_EQ(SendMessageW(Box(), CB_GETCOUNT, 0, 0), 2);
  WCHAR item[32] = {};
  SendMessageW(Box(), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(std::u16string(item), u"Draft Copy");
  EXPECT_EQ(Text(kEditFavoriteName), u"Weekly") << "the feature's text, not an item";
  EXPECT_EQ(Text(1545), u"Favourite Name:");
  std::u16string text;
  box->GetEditText(text);
  EXPECT_EQ(text, u"Weekly");
}

TEST_F(EditComboBoxTest, SetEditTextLeavesTheCaretAfterTheText) {
  auto* box = dynamic_cast<CEditComboBox*>(Create("CMB_D907_FavoriteName"));
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  box->SetEditText(u"Daily");
  // Both ends start at 9, a value the five letters of "Daily" cannot give, so a message that wrote
  // nothing would fail. Start equal to end means a caret with no selection.
  DWORD start = 9, end = 9;
  SendMessageW(Box(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 5u);
  box->SetEditText(u"");
  // The string is filled beforehand to prove that an empty edit overwrites the output instead of
  // leaving the old text.
  std::u16string text = u"stale";
  box->GetEditText(text);
  EXPECT_EQ(text, u"");
}

TEST_F(EditComboBoxTest, SubclassesTheEditChildOnceForTheHotKeys) {
  HWND edit = EditChild();
  ASSERT_NE(edit, nullptr);
  // The procedure is read before the control exists, as the reference for both the subclassing and
  // the restoring.
  const LONG_PTR own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  auto* box = dynamic_cast<CEditComboBox*>(Create("CMB_D907_FavoriteName"));
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // A second pass over the control must not subclass again: the saved procedure would then be the
  // hook itself, and the last check could not find the original.
  m_screen->Refresh();
  EXPECT_EQ(box->GetEditWindow(), edit) << "the last child of the combo box";
  EXPECT_NE(GetWindowLongPtrW(edit, GWLP_WNDPROC), own);
  ASSERT_TRUE(host::altKeyDown(edit, 'D'));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "True");
  ASSERT_TRUE(host::altKeyUp(edit, 'D'));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "False");
  // Ordinary characters still reach the edit through the hook, and exactly once: "Weekly" plus
  // "ly" at the caret.
  ASSERT_TRUE(host::type(edit, u"ly"));
  EXPECT_EQ(Text(kEditFavoriteName), u"Weeklyly");
  // Clearing the list destroys the box, so the pointer must not be used from here on. The edit
  // window outlives it and has its own procedure back.
  m_screen->Controls().clear();
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), own);
}

TEST_F(EditComboBoxTest, KillFocusRule) {
  auto* box = dynamic_cast<CEditComboBox*>(Create("CMB_D907_FavoriteName"));
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  const WPARAM killFocus = MAKELONG(kEditFavoriteName, CBN_KILLFOCUS);
  // The rule looks at where the focus went, so the focus is moved before the message is put
  // together.
  auto rule = [&](HWND focus, UINT message = WM_COMMAND, WPARAM wParam = 0) {
    SetFocus(focus);
    CMsgInfo info(message, wParam, reinterpret_cast<LPARAM>(Box()), m_screen->Dialog());
    return box->ShouldCheckOnKillFocus(&info);
  };
  EXPECT_FALSE(box->ShouldCheckOnKillFocus(nullptr));
  EXPECT_TRUE(rule(Item(kEditNote), WM_COMMAND, MAKELONG(kEditFavoriteName, CBN_EDITUPDATE)));
  EXPECT_TRUE(rule(Item(kEditNote), WM_KEYDOWN, killFocus));
  EXPECT_TRUE(rule(nullptr, WM_COMMAND, killFocus)) << "no window has the focus";
  // These three buttons leave or reset the text, so losing the focus to them asks for no check,
  // whereas OK does.
  for (int id : {IDCANCEL, kEditRestore, kEditClear})
    EXPECT_FALSE(rule(Item(id), WM_COMMAND, killFocus)) << id;
  EXPECT_TRUE(rule(Item(IDOK), WM_COMMAND, killFocus));
  // Either flag alone suppresses the check, even with the focus on a plain neighbour that would
  // otherwise call for it.
  for (uint8_t flag : {kEditComboShowingError, kEditComboCommitted}) {
    box->SetFlags(flag);
    EXPECT_FALSE(rule(Item(kEditNote), WM_COMMAND, killFocus)) << int{flag};
  }
  box->SetFlags(0);
  // Commit leaves its flag standing until OnInitDone clears it, so a box shown again is checked
  // again.
  box->Commit();
  EXPECT_EQ(box->GetFlags(), kEditComboCommitted);
  box->OnInitDone();
  EXPECT_EQ(box->GetFlags(), 0);
}

struct NameCase {
  const char* name;
  const char* utf8;
  UINT codePage;
  const char16_t* text;
  // Matters only for text made of blanks: three blanks satisfy the length range of 1 to 8, so this
  // argument alone decides them.
  bool refuseBlank;
  bool valid;
};
// On code page 932 each of these kana takes two bytes: three make 6 and pass, five make 10 and
// fail. With the setting "On" the same five count as 5 units and pass.
const NameCase kNames[] = {
    {"BlanksRefused", "Off", 1252, u"   ", true, false},
    {"BlanksTakenOtherwise", "Off", 1252, u"   ", false, true},
    {"EmptyBelowMinimum", "Off", 1252, u"", true, false},
    {"PlainName", "Off", 1252, u"Report", true, true},
    {"NineUnitsTooLong", "Off", 1252, u"Quarterly", true, false},
    {"ThreeWideInSixBytes", "Off", 932, u"\u3042\u3044\u3046", true, true},
    {"FiveWideInTenBytes", "Off", 932, u"\u3042\u3044\u3046\u3048\u304A", true, false},
    {"FiveWideUnitsOnUtf8", "On", 932, u"\u3042\u3044\u3046\u3048\u304A", true, true},
};

class FavoriteNameTest : public EditComboBoxTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FavoriteNameTest, TextRules) {
  const NameCase& c = GetParam();
  // Setting and code page are in place before the box and its checker are made, so the result does
  // not depend on when they are read.
  Set("pfsst_PJLUTF8", c.utf8);
  host::setAnsiCodePage(c.codePage);
  auto* box = Add<NameBox>("CMB_D907_FavoriteName");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  ASSERT_NE(box->GetChecker(), nullptr) << "LimitInput made it";
  EXPECT_EQ(box->IsTextValid(c.text, c.refuseBlank), c.valid);
}
INSTANTIATE_TEST_SUITE_P(Names, FavoriteNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EditComboBoxTest, LimitInputSetsTheEditsLimit) {
  auto* box = Add<NameBox>("CMB_D907_FavoriteName");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(SendMessageW(EditChild(), EM_GETLIMITTEXT, 0, 0), 8);
}

TEST_F(EditComboBoxTest, FitInputNeverSplitsAPairOrACharacter) {
  auto* box = Add<NameBox>("CMB_D907_FavoriteName");  // 8 at most
  ASSERT_NE(box, nullptr);
  Set("pfsst_PJLUTF8", "On");
  // Nine units in all. A plain cut at 8 would leave half a surrogate pair, so the whole pair goes
  // and seven letters remain.
  std::u16string text = u"abcdefg\U0001F600";  // the pair takes units 8 and 9
  EXPECT_TRUE(box->FitInput(text));
  EXPECT_EQ(text, u"abcdefg");
  // Exactly 8 units is still within the limit; false means that nothing was cut.
  text = u"abcdefgh";
  EXPECT_FALSE(box->FitInput(text));
  Set("pfsst_PJLUTF8", "Off");
  host::setAnsiCodePage(932);
  // One byte for the letter and two for each kana. Cutting at 8 would halve the last one, so it is
  // dropped whole and 7 bytes remain.
  text = u"a\u3042\u3044\u3046\u3048";  // 9 bytes
  EXPECT_TRUE(box->FitInput(text));
  EXPECT_EQ(text, u"a\u3042\u3044\u3046");
}

TEST_F(EditComboBoxTest, SelectionFlagDecidesWhatCloseUpDoes) {
  auto* box = Add<NameBox>("CMB_D907_FavoriteName");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // The choice is recorded at CBN_SELENDOK and used at CBN_CLOSEUP, so the order of the two
  // notifications matters. The feature receives the option's name "Draft", not a display text.
  ASSERT_TRUE(host::choose(Box(), 1));  // CBN_SELENDOK, then CBN_CLOSEUP
  EXPECT_EQ(Current("EditFavoriteName"), "Draft");
  EXPECT_FALSE(box->IsItemChosen()) << "cleared after the close-up";
  CMsgInfo end(WM_COMMAND, MAKELONG(kEditFavoriteName, CBN_SELENDCANCEL),
               reinterpret_cast<LPARAM>(Box()), m_screen->Dialog());
  EXPECT_EQ(box->OnCommand(end), 0);
}

}  // namespace
}  // namespace editcombobox_test
