// tests/platform/comdlg_test.cpp - the scripted open and save dialogs of "comdlg32.dll"
// Bound by name as the system binds them; each call takes the queued answer, writes it
// only into buffers that hold it, and records what its caller filled in.

#include "host/commdlg.h"
#include "host/host.h"
#include "host/module.h"
#include "win/commdlg.h"
#include "win/module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace comdlg_test {
namespace {

// Drives the file, colour and font dialogs without a user. A test queues an answer, calls the
// dialog through a pointer looked up in the library, then checks the result, the caller's
// structure and the host's record of the call. With an empty queue a dialog behaves as cancelled.
// The fixture owns the path and title buffers, so successive calls within a test write to the same
// storage. Answers are taken by calls whose structure size is accepted, so a refused one stays
// queued.
class ComdlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    m_library = LoadLibraryW(u"comdlg32.dll");
    ASSERT_NE(m_library, nullptr);
    m_open = reinterpret_cast<GETOPENFILENAMEWPROC>(GetProcAddress(m_library, "GetOpenFileNameW"));
    m_save = reinterpret_cast<GETOPENFILENAMEWPROC>(GetProcAddress(m_library, "GetSaveFileNameW"));
    m_error = reinterpret_cast<DWORD (*)()>(GetProcAddress(m_library, "CommDlgExtendedError"));
    ASSERT_NE(m_open, nullptr);
    ASSERT_NE(m_save, nullptr);
    ASSERT_NE(m_error, nullptr);
  }
  // The test framework runs this even when an assertion in SetUp() failed, so the library may be
  // null here.
  void TearDown() override {
    if (m_library != nullptr) FreeLibrary(m_library);
  }
  // Builds a valid record around the fixture's buffers. The sizes are counts of characters, not
  // bytes, and must match the arrays below; the buffers are not cleared here.
  OPENFILENAMEW Record() {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.lpstrFile = m_file;
    ofn.nMaxFile = 260;
    ofn.lpstrFileTitle = m_title;
    ofn.nMaxFileTitle = 260;
    return ofn;
  }
  HMODULE m_library = nullptr;
  GETOPENFILENAMEWPROC m_open = nullptr;
  GETOPENFILENAMEWPROC m_save = nullptr;
  DWORD (*m_error)() = nullptr;
  WCHAR m_file[260] = {};
  WCHAR m_title[260] = {};
};

TEST_F(ComdlgTest, ChosenPathFillsTheBuffersAndTheRecordIsKept) {
  // The list ends with an empty text: the written \0 closes the last pattern and the literal's own
  // terminator follows it.
  static const WCHAR kFilters[] = u"Text\0*.txt\0All\0*.*\0";
  OPENFILENAMEW ofn = Record();
  ofn.lpstrFilter = kFilters;
  ofn.nFilterIndex = 2;
  ofn.lpstrInitialDir = u"C:\\Docs";
  ofn.lpstrTitle = u"Pick";
  ofn.Flags = OFN_FILEMUSTEXIST;
  host::queueFileDialogPath(u"C:\\Docs\\notes.txt");
  ASSERT_TRUE(m_open(&ofn));
  EXPECT_EQ(std::u16string(m_file), u"C:\\Docs\\notes.txt");
  EXPECT_EQ(std::u16string(m_title), u"notes.txt");
  // Offsets count characters from 0. "C:\Docs\" fills 0 to 7, so the name starts at 8; "notes"
  // ends at 12, the dot is 13 and the extension starts at 14.
  EXPECT_EQ(ofn.nFileOffset, 8);
  EXPECT_EQ(ofn.nFileExtension, 14);
  EXPECT_EQ(m_error(), 0u);
  const auto records = host::fileDialogs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].scripted);
  EXPECT_TRUE(records[0].answered);
  // The filter list is kept flat, with names and patterns alternating.
  EXPECT_EQ(records[0].filters, (std::vector<std::u16string>{u"Text", u"*.txt", u"All", u"*.*"}));
  EXPECT_EQ(records[0].filterIndex, 2u);
  EXPECT_EQ(records[0].initialFolder, u"C:\\Docs");
  EXPECT_EQ(records[0].title, u"Pick");
  EXPECT_EQ(records[0].flags, OFN_FILEMUSTEXIST);
}

TEST_F(ComdlgTest, CancelFailureAndUnscriptedCalls) {
  OPENFILENAMEW ofn = Record();
  host::queueFileDialogCancel();
  EXPECT_FALSE(m_save(&ofn));
  // Cancel and failure both return FALSE; the extended error tells them apart, being 0 for a
  // cancel.
  EXPECT_EQ(m_error(), 0u);
  host::queueFileDialogFailure(CDERR_INITIALIZATION);
  EXPECT_FALSE(m_open(&ofn));
  EXPECT_EQ(m_error(), CDERR_INITIALIZATION);
  EXPECT_FALSE(m_open(&ofn)) << "nothing queued: cancelled";
  // The error of the failed call before must not linger into this one.
  EXPECT_EQ(m_error(), 0u);
  const auto records = host::fileDialogs();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[0].save);
  EXPECT_FALSE(records[2].scripted);
  EXPECT_EQ(std::u16string(m_file), u"") << "nothing written";
}

TEST_F(ComdlgTest, BuffersTooSmallAndWrongSizesAreRefused) {
  OPENFILENAMEW ofn = Record();
  // The path has 17 characters and needs 18 places with its terminator, so 10 is too few.
  ofn.nMaxFile = 10;
  host::queueFileDialogPath(u"C:\\Docs\\notes.txt");
  EXPECT_FALSE(m_open(&ofn));
  EXPECT_EQ(m_error(), FNERR_BUFFERTOOSMALL);
  EXPECT_EQ(std::u16string(m_file), u"");
  // Starts again from a full record, so that only the structure size is wrong this time.
  ofn = Record();
  // Without the last three members (pvReserved, dwReserved, FlagsEx), as old callers fill it.
  ofn.lStructSize = static_cast<DWORD>(sizeof(OPENFILENAMEW) - sizeof(void*) - 8);
  host::queueFileDialogPath(u"C:\\a.txt");
  EXPECT_FALSE(m_open(&ofn));
  EXPECT_EQ(m_error(), CDERR_STRUCTSIZE);
  // Two paths were queued. The call with the short buffer used up the first, while the size check
  // comes before the queue is touched and leaves the second.
  EXPECT_EQ(host::pendingFileDialogAnswers(), 1u) << "a refused record takes no answer";
  EXPECT_EQ(sizeof(OPENFILENAMEW), sizeof(void*) == 8 ? 152u : 88u);
}

// The colour and font dialogs: the answer queued, a cancel when none is, and the record
// of what the caller filled in; a wrong size takes no answer.
TEST_F(ComdlgTest, ColourAndFontDialogsAnswerFromTheScript) {
  auto colour =
      reinterpret_cast<BOOL (*)(LPCHOOSECOLORW)>(GetProcAddress(m_library, "ChooseColorW"));
  auto font = reinterpret_cast<BOOL (*)(LPCHOOSEFONTW)>(GetProcAddress(m_library, "ChooseFontW"));
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(sizeof(CHOOSECOLORW), sizeof(void*) == 8 ? 72u : 36u);
  EXPECT_EQ(sizeof(CHOOSEFONTW), sizeof(void*) == 8 ? 104u : 60u);

  // The first of the 16 custom colours is set and the others are zero.
  COLORREF custom[16] = {RGB(1, 2, 3)};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.rgbResult = RGB(9, 9, 9);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  host::queueColorDialogAnswer(RGB(0, 128, 0));
  EXPECT_TRUE(colour(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(0, 128, 0));
  EXPECT_FALSE(colour(&cc)) << "nothing queued: cancelled";
  // A cancel leaves the caller's colour as the earlier call set it.
  EXPECT_EQ(cc.rgbResult, RGB(0, 128, 0));
  // No real CHOOSECOLORW is 8 bytes long, so the call is refused.
  cc.lStructSize = 8;
  host::queueColorDialogAnswer(RGB(1, 1, 1));
  EXPECT_FALSE(colour(&cc));
  const auto colours = host::colorDialogs();
  // Three calls were made, but the refused one leaves no record.
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].initial, RGB(9, 9, 9));
  EXPECT_EQ(colours[0].custom[0], RGB(1, 2, 3));
  EXPECT_EQ(colours[0].flags, CC_RGBINIT);
  EXPECT_TRUE(colours[0].scripted);
  EXPECT_FALSE(colours[1].scripted);

  LOGFONTW shown{};
  shown.lfHeight = -32;
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof(cf);
  // The dialog reads its starting font from shown and writes the choice back to it, so shown must
  // outlive the calls.
  cf.lpLogFont = &shown;
  cf.nSizeMin = 8;
  cf.nSizeMax = 72;
  cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
  host::queueFontDialogCancel();
  EXPECT_FALSE(font(&cf));
  // Cancelling must not touch the caller's font.
  EXPECT_EQ(shown.lfHeight, -32);
  LOGFONTW picked{};
  picked.lfHeight = -48;
  host::queueFontDialogAnswer(picked);
  EXPECT_TRUE(font(&cf));
  EXPECT_EQ(shown.lfHeight, -48);
  const auto fonts = host::fontDialogs();
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].font.lfHeight, -32);
  EXPECT_EQ(fonts[0].sizeMin, 8);
  EXPECT_EQ(fonts[0].sizeMax, 72);
  // The record holds the font as it was on entry, -32, although the answer has since changed shown
  // to -48.
  EXPECT_EQ(fonts[1].font.lfHeight, -32);
}

}  // namespace
}  // namespace comdlg_test
