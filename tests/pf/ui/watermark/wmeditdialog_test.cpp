// tests/pf/ui/watermark/wmeditdialog_test.cpp - the watermark editor as a user works it
// A scripted user opens "DLG_D026_EditWatermark" over the sample (two user watermarks fit,
// "Confidential" is predefined), types, clicks and presses OK or Cancel; the settings,
// the user store, the message boxes and the focus are read back.
#include "wm_editor.h"

#include "qvui/featurecontrols/fc_buttons.h"

#include "win/commdlg.h"

#include "host/commdlg.h"
#include "host/messagebox.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace wmeditdialog_test {
namespace {

using namespace Qvpf;
using pftest::WmEditorDialog;

constexpr int kTextBox = 41007, kHorizontalBox = 41038, kPositionLeftTop = 41022,
              kPositionCenter = 41026, kColourButton = 41015, kFontButton = 41014,
              kDefaultsButton = 41039;

class WmEditDialogTest : public pftest::WmEditorTest {
 protected:
  /// Fills the user store up to its limit with watermarks named \p first, "Other", ...
  void FillStore(const std::u16string& first) {
    const std::u16string names[] = {first, u"Other"};
    for (const auto& n : names) {
      if (m_list->GetCount() >= m_list->GetCapacity(&m_sd)) break;
      ASSERT_EQ(m_list->StoreUserWatermark(&m_sd, n), S_OK);
    }
  }
  std::u16string Caption(size_t i = 0) {
    const auto boxes = host::messageBoxes();
    return i < boxes.size() ? boxes[i].caption : u"(none)";
  }
};

// OK as the checks see it: what is shown, where the focus goes, whether it stays open.
TEST_F(WmEditDialogTest, OkChecksTheNameAndTheBitmap) {
  struct Case {
    const char* name;
    bool isNew;
    bool fullStore;           // the store holds its limit ("Mine", "Other")
    const char16_t* typed;    // "wmName" as typed
    const char* type;         // "wmType"
    const char16_t* bitmap;   // "wmBitmap"
    int answer;               // the message box's answer (0: none queued)
    const char16_t* caption;  // the box shown; null: none
    int focus;                // the item focused afterwards; 0: not checked
    INT_PTR result;           // Open's answer (IDCANCEL: OK refused, Cancel pressed)
  };
  const Case cases[] = {
      {"PredefinedName", false, false, u"Confidential", "Text", u"", 0, u"Watermark", -1,
       IDCANCEL},
      {"FullFreeNameEditing", false, true, u"Brand new", "Text", u"", 0, u"Value Not Allowed",
       kWmNameItem, IDCANCEL},
      {"FullNew", true, true, u"Brand new", "Text", u"", 0, u"Value Not Allowed", -1,
       IDCANCEL},
      {"OtherUserNameRefused", false, false, u"Other", "Text", u"", IDCANCEL, u"Confirm Name",
       kWmNameItem, IDCANCEL},
      {"OtherUserNameAccepted", false, false, u"Other", "Text", u"", IDOK, u"Confirm Name", 0,
       IDOK},
      {"KeptName", false, true, u"Mine", "Text", u"", 0, nullptr, 0, IDOK},
      {"BitmapWithoutFile", true, false, u"Logo", "Bitmap", u"", 0, u"Watermark", kWmBitmapItem,
       IDCANCEL},
      {"NewText", true, false, u"Fresh", "Text", u"", 0, nullptr, 0, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_list->DeleteAllUserWatermarks(&m_sd);
    m_sd.SetOptionWide("wmName", u"Mine");
    if (c.fullStore) {
      FillStore(u"Mine");
    } else {
      ASSERT_EQ(m_list->StoreUserWatermark(&m_sd, u"Other"), S_OK);
    }
    host::clearMessageBoxes();
    if (c.answer != 0) host::queueMessageBoxAnswer(c.answer);
    int focused = -1;
    const INT_PTR result = Run(c.isNew, [&](HWND d, WmEditorDialog&) {
      m_sd.SetOptionWide("wmName", c.typed);
      m_sd.SetOptionString("wmType", c.type);
      m_sd.SetOptionWide("wmBitmap", c.bitmap);
      Refresh(d);
      host::focus(GetDlgItem(d, kTextBox));
      host::click(GetDlgItem(d, IDOK));
      focused = GetDlgCtrlID(GetFocus());
      if (c.result == IDCANCEL) host::click(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(result, c.result);
    if (c.caption != nullptr) {
      EXPECT_EQ(Caption(), c.caption);
    } else {
      EXPECT_TRUE(host::messageBoxes().empty());
    }
    if (c.focus > 0) {
      EXPECT_EQ(focused, c.focus);
    } else if (c.focus < 0) {
      EXPECT_NE(focused, kWmNameItem);
      EXPECT_NE(focused, kWmBitmapItem);
    }
    if (c.result == IDOK) {
      EXPECT_TRUE(m_list->IsUserName(c.typed));
      EXPECT_EQ(Setting("Watermark"), "None");
    }
    EXPECT_EQ(Setting("IsOpenWatermarkDialog"), "False");
  }
}

// A bitmap watermark drops what a bitmap does not use; on a PostScript device its
// transparent placement becomes a background one, and only for a bitmap.
TEST_F(WmEditDialogTest, OkNormalisesTheSettingsOfTheType) {
  struct Case {
    const char* name;
    const char* type;
    const char* pdl;
    const char* placement;  // "WatermarkOptions" before
    const char* after;
  };
  const Case cases[] = {
      {"BitmapPS", "Bitmap", "PS", "Transparency", "Background"},
      {"BitmapPCL", "Bitmap", "PCL", "Transparency", "Transparency"},
      {"TextPS", "Text", "PS", "Transparency", "Transparency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_sd.answers["PDLKind"] = c.pdl;
    m_sd.SetOptionString("WatermarkOptions", c.placement);
    m_list->DeleteAllUserWatermarks(&m_sd);
    const INT_PTR result = Run(true, [&](HWND d, WmEditorDialog&) {
      m_sd.SetOptionString("wmType", c.type);
      m_sd.SetOptionWide("wmBitmap", u"C:\\logo.bmp");
      m_sd.SetOptionString("wmBorder", "Square");
      m_sd.SetOptionInt("wmAngle", 30);
      m_sd.SetOptionInt("wmColor", 255);
      m_sd.SetOptionInt("wmScale", 150);
      Refresh(d);
      host::click(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Setting("WatermarkOptions"), c.after);
    if (std::strcmp(c.type, "Bitmap") == 0) {
      EXPECT_EQ(Setting("wmBorder"), "Off");
      EXPECT_EQ(Int("wmAngle"), 0);
      EXPECT_EQ(Int("wmColor"), 0);
      EXPECT_EQ(Wide("wmBitmap"), u"C:\\logo.bmp");
      EXPECT_EQ(Wide("wmText"), u"Draft");  // string 21091
    } else {
      EXPECT_EQ(Wide("wmBitmap"), u"");
      EXPECT_EQ(Int("wmScale"), 100);
      EXPECT_EQ(Int("wmAngle"), 30);
    }
    m_sd.answers.erase("PDLKind");
  }
}

// A new watermark starts from the defaults with strings 21089 and 21091; an edited one
// keeps its settings; both remember the name they had.
TEST_F(WmEditDialogTest, NewWatermarkGetsTheDefaultNameAndText) {
  m_sd.SetOptionWide("wmName", u"Mine");
  m_sd.SetOptionInt("wmAngle", 10);
  std::u16string shownName;
  Run(true, [&](HWND d, WmEditorDialog&) {
    EXPECT_EQ(Setting("IsOpenWatermarkDialog"), "True");
    WCHAR text[64] = {};
    GetDlgItemTextW(d, kWmNameItem, text, 64);
    shownName = text;
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(Wide("wmOldName"), u"Mine");
  EXPECT_EQ(shownName, u"New Watermark");
  EXPECT_EQ(Wide("wmText"), u"Draft");
  EXPECT_EQ(Int("wmAngle"), 45);
  // Cancel leaves the open flag "False" as OK does.
  EXPECT_EQ(Setting("IsOpenWatermarkDialog"), "False");

  m_sd.SetOptionWide("wmName", u"Mine");
  m_sd.SetOptionInt("wmAngle", 10);
  Run(false, [&](HWND d, WmEditorDialog&) { host::click(GetDlgItem(d, IDCANCEL)); });
  EXPECT_EQ(Int("wmAngle"), 10);
}

// The name and text boxes follow each keystroke, take any character and refuse white space
// only when they lose the focus (message 96), going back to the last accepted text.
TEST_F(WmEditDialogTest, TextOfSpacesIsRefusedOnLeavingTheBox) {
  Run(true, [&](HWND d, WmEditorDialog&) {
    HWND box = GetDlgItem(d, kTextBox);
    host::focus(box);
    SetWindowTextW(box, u"");
    host::type(box, u"\u00e9t\u00e9 \u2605 <&>");
    EXPECT_EQ(Wide("wmText"), u"\u00e9t\u00e9 \u2605 <&>");
    host::focus(GetDlgItem(d, kWmNameItem));
    EXPECT_TRUE(host::messageBoxes().empty());
    host::focus(box);
    SetWindowTextW(box, u"");
    host::type(box, u"   ");
    host::clearMessageBoxes();
    host::focus(GetDlgItem(d, kWmNameItem));
    EXPECT_EQ(Caption(), u"Text Too Long");
    WCHAR text[80] = {};
    GetDlgItemTextW(d, kTextBox, text, 80);
    EXPECT_EQ(std::u16string(text), u"\u00e9t\u00e9 \u2605 <&>");
    EXPECT_EQ(GetFocus(), box);
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

// Another position drops both offsets; the checked one leaves them.
TEST_F(WmEditDialogTest, PositionClickZeroesTheOffsets) {
  Run(false, [&](HWND d, WmEditorDialog&) {
    m_sd.SetOptionInt("wmHorizontal", 120);
    m_sd.SetOptionInt("wmVertical", -40);
    host::click(GetDlgItem(d, kPositionCenter));
    EXPECT_EQ(Int("wmHorizontal"), 120);
    EXPECT_EQ(Int("wmVertical"), -40);
    host::click(GetDlgItem(d, kPositionLeftTop));
    EXPECT_EQ(Setting("wmPosition"), "LeftTop");
    EXPECT_EQ(Int("wmHorizontal"), 0);
    EXPECT_EQ(Int("wmVertical"), 0);
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

// The colour and font dialogs: what they are shown, a cancel changes nothing, a choice is
// written; a font of 24 points opens as -32 at 96 dpi and comes back as 24.
TEST_F(WmEditDialogTest, ChoosersShowTheSettingAndWriteOnlyAChoice) {
  LOGFONTW font{};
  DWORD size = sizeof(font);
  ASSERT_EQ(m_sd.GetBinaryValue("wmLogfont", reinterpret_cast<BYTE*>(&font), &size), S_OK);
  font.lfHeight = 24;
  font.lfWidth = 0;
  ASSERT_EQ(m_sd.SetBinaryValue("wmLogfont", reinterpret_cast<BYTE*>(&font), sizeof(font)), S_OK);
  Run(false, [&](HWND d, WmEditorDialog&) {
    m_sd.SetOptionInt("wmColor", 0x00336699);
    host::queueColorDialogCancel();
    host::click(GetDlgItem(d, kColourButton));
    EXPECT_EQ(Int("wmColor"), 0x00336699);
    host::queueColorDialogAnswer(RGB(0, 128, 0));
    host::click(GetDlgItem(d, kColourButton));
    EXPECT_EQ(Int("wmColor"), static_cast<int32_t>(RGB(0, 128, 0)));

    host::queueFontDialogCancel();
    host::click(GetDlgItem(d, kFontButton));
    LOGFONTW chosen{};
    const auto shown = host::fontDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].font.lfHeight, -32);
    EXPECT_EQ(shown[0].flags, 0x42043u);
    EXPECT_LT(shown[0].sizeMin, shown[0].sizeMax);
    chosen = shown[0].font;
    chosen.lfHeight = -48;  // 36 points at 96 dpi
    host::queueFontDialogAnswer(chosen);
    host::click(GetDlgItem(d, kFontButton));
    host::click(GetDlgItem(d, IDCANCEL));
  });
  const auto colours = host::colorDialogs();
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].flags, CC_RGBINIT);
  EXPECT_EQ(colours[0].initial, 0x00336699u);
  EXPECT_EQ(colours[0].custom[0], 0x00336699u);
  EXPECT_EQ(colours[0].custom[15], RGB(255, 255, 255));
}

TEST_F(WmEditDialogTest, FontComesBackInPoints) {
  Run(false, [&](HWND d, WmEditorDialog& dialog) {
    for (CCtrlBase* control : dialog.GetControls())
      if (auto* button = dynamic_cast<CButton_OpenStampFont*>(control)) {
        LOGFONTW font{};
        font.lfHeight = -32;
        ASSERT_TRUE(button->StoreLogFont(font));
        LOGFONTW back{};
        DWORD size = sizeof(back);
        ASSERT_EQ(m_sd.GetBinaryValue("wmLogfont", reinterpret_cast<BYTE*>(&back), &size), S_OK);
        EXPECT_EQ(back.lfHeight, 24);
        ASSERT_TRUE(button->LoadLogFont(back));
        EXPECT_EQ(back.lfHeight, -32);
      }
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

// The bitmap button: its dialog's filter, folder and flags; the file chosen; the guard.
TEST_F(WmEditDialogTest, BitmapFileIsChosenAndArmsTheGuard) {
  Run(false, [&](HWND d, WmEditorDialog&) {
    host::queueFileDialogPath(u"C:\\Pictures\\logo.bmp");
    WatermarkMouseGuard() = false;
    host::click(GetDlgItem(d, kWmBitmapItem));
    EXPECT_EQ(Wide("wmBitmap"), u"C:\\Pictures\\logo.bmp");
    EXPECT_TRUE(WatermarkMouseGuard());
    host::queueFileDialogCancel();
    host::click(GetDlgItem(d, kWmBitmapItem));
    EXPECT_EQ(Wide("wmBitmap"), u"C:\\Pictures\\logo.bmp");
    WatermarkMouseGuard() = false;
    host::click(GetDlgItem(d, IDCANCEL));
  });
  const auto shown = host::fileDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].flags, 0x229804u);
  EXPECT_EQ(shown[0].filters, (std::vector<std::u16string>{u"Bitmap Files (*.bmp)", u"*.bmp"}));
}

// Defaults: a predefined watermark being edited comes back, anything else goes to the
// defaults; the typed name stays either way.
TEST_F(WmEditDialogTest, DefaultsKeepTheTypedName) {
  ASSERT_EQ(m_list->LoadWatermark(&m_sd, u"Confidential"), S_OK);
  const int32_t angle = Int("wmAngle");
  Run(false, [&](HWND d, WmEditorDialog&) {
    m_sd.SetOptionInt("wmAngle", 5);
    m_sd.SetOptionWide("wmName", u"Typed");
    Refresh(d);
    host::click(GetDlgItem(d, kDefaultsButton));
    EXPECT_EQ(Int("wmAngle"), angle);
    EXPECT_EQ(Wide("wmText"), u"CONFIDENTIAL");
    EXPECT_EQ(Wide("wmName"), u"Typed");
    host::click(GetDlgItem(d, IDCANCEL));
  });
  m_sd.SetOptionWide("wmName", u"Mine");
  Run(false, [&](HWND d, WmEditorDialog&) {
    m_sd.SetOptionInt("wmAngle", 5);
    Refresh(d);
    host::click(GetDlgItem(d, kDefaultsButton));
    EXPECT_EQ(Int("wmAngle"), 45);
    EXPECT_EQ(Wide("wmText"), u"Draft");
    EXPECT_EQ(Wide("wmName"), u"Mine");
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

// Add, rename and delete as the tab does them: a renamed watermark is stored besides the
// old one; Cancel stores nothing.
TEST_F(WmEditDialogTest, AddRenameDeleteAndCancel) {
  auto named = [&](const char16_t* name) {
    return [&, name](HWND d, WmEditorDialog&) {
      SetDlgItemTextW(d, kWmNameItem, name);
      host::click(GetDlgItem(d, IDOK));
    };
  };
  EXPECT_EQ(Run(true, named(u"First")), IDOK);
  EXPECT_TRUE(m_list->IsUserName(u"First"));
  EXPECT_EQ(Run(false, named(u"Renamed")), IDOK);
  EXPECT_TRUE(m_list->IsUserName(u"Renamed"));
  EXPECT_TRUE(m_list->IsUserName(u"First"));
  const DWORD count = m_list->GetCount();
  EXPECT_EQ(Run(true,
                [&](HWND d, WmEditorDialog&) {
                  SetDlgItemTextW(d, kWmNameItem, u"Never");
                  host::click(GetDlgItem(d, IDCANCEL));
                }),
            IDCANCEL);
  EXPECT_EQ(m_list->GetCount(), count);
  EXPECT_FALSE(m_list->IsUserName(u"Never"));
  EXPECT_EQ(m_list->DeleteUserWatermark(&m_sd, u"First"), S_OK);
  EXPECT_FALSE(m_list->IsUserName(u"First"));
}

// The offsets' boxes keep to the range of "wmHorizontal" (-1000 to 1000 tenths).
TEST_F(WmEditDialogTest, OffsetOutOfRangeIsRefused) {
  Run(false, [&](HWND d, WmEditorDialog&) {
    m_sd.SetOptionInt("wmHorizontal", 0);
    HWND box = GetDlgItem(d, kHorizontalBox);
    host::focus(box);
    SetWindowTextW(box, u"250");
    host::clearMessageBoxes();
    host::focus(GetDlgItem(d, kTextBox));
    EXPECT_FALSE(host::messageBoxes().empty());
    EXPECT_EQ(Int("wmHorizontal"), 0);
    host::click(GetDlgItem(d, IDCANCEL));
  });
}

}  // namespace
}  // namespace wmeditdialog_test
