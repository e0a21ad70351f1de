// tests/pf/ui/controls/filedialog_test.cpp - the common open and save dialogs
// Scripted answers of "comdlg32.dll": a chosen path split into folder and file name, a
// cancel and a failure leaving the outputs untouched; the record the dialogs hand over
// (size, flags, NUL-separated filters, index, buffers, title, extension, file name); the
// start folder made to exist (the whole chain with the create flag, the current directory
// without, Documents for a path whose first prefix cannot be made and for device-namespace
// paths) and the buffers' limits (filters refused, title cut, folder replaced).
#include "qvui/controls/filedialog.h"

#include "edit_bench.h"

#include "host/commdlg.h"
#include "host/host.h"
#include "win/file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace filedialog_test {
namespace {

using namespace Qvpf;

class FileDialogTest : public pftest::EditBenchTest {
 protected:
  std::u16string Documents() { return GetDocumentsFolder(&m_data); }
  host::FileDialogRecord Only() {
    const auto records = host::fileDialogs();
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? host::FileDialogRecord{} : records.front();
  }
  bool IsFolder(const std::u16string& path) { return PathIsDirectoryW(path.c_str()) != FALSE; }
};

TEST_F(FileDialogTest, ChosenPathGivesFolderWithBackslashAndFileName) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
  CCommOpenFileDlg dialog(m_screen->Dialog(), &m_data, false);
  dialog.SetTitle(u"Choose a Form");
  dialog.SetInitialFolder(u"C:\\Forms");
  dialog.AddFilter(u"Forms (*.frm)", u"*.frm");
  dialog.AddFilter(u"All Files", u"*.*");
  host::queueFileDialogPath(u"C:\\Forms\\letter.frm");
  std::u16string folder, file;
  ASSERT_TRUE(dialog.Show(folder, file));
  EXPECT_EQ(folder, u"C:\\Forms\\");
  EXPECT_EQ(file, u"letter.frm");
  const auto r = Only();
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.owner, m_screen->Dialog());
  EXPECT_EQ(r.structSize, 152u);
  EXPECT_EQ(r.flags, 0x1804u) << "file and path must exist, no read-only box";
  EXPECT_EQ(r.filters,
            (std::vector<std::u16string>{u"Forms (*.frm)", u"*.frm", u"All Files", u"*.*"}));
  EXPECT_EQ(r.filterIndex, 1u);
  EXPECT_EQ(r.title, u"Choose a Form");
  EXPECT_EQ(r.initialFolder, u"C:\\Forms");
  EXPECT_EQ(r.initialFile, u"");
  EXPECT_EQ(r.maxFile, 260u);
  EXPECT_EQ(r.maxFileTitle, 260u);
  EXPECT_TRUE(r.hasFileTitleBuffer);
  EXPECT_FALSE(r.hasDefaultExtension);
}

TEST_F(FileDialogTest, CancelAndFailureLeaveTheOutputsUntouched) {
  for (int failing = 0; failing < 2; ++failing) {
    CCommOpenFileDlg dialog(m_screen->Dialog(), &m_data, false);
    if (failing != 0)
      host::queueFileDialogFailure(CDERR_DIALOGFAILURE);
    else
      host::queueFileDialogCancel();
    std::u16string folder = u"kept", file = u"kept too";
    EXPECT_FALSE(dialog.Run(folder, file));
    EXPECT_EQ(folder, u"kept");
    EXPECT_EQ(file, u"kept too");
  }
  EXPECT_EQ(host::fileDialogs().size(), 2u);
}

TEST_F(FileDialogTest, MissingFolderWithTheCreateFlagMakesTheWholeChain) {
  ASSERT_FALSE(IsFolder(u"C:\\Data"));
  CCommOpenFileDlg dialog(m_screen->Dialog(), &m_data, true);
  dialog.SetInitialFolder(u"C:\\Data\\Forms\\Letters");
  host::queueFileDialogCancel();
  std::u16string folder, file;
  EXPECT_FALSE(dialog.Run(folder, file));
  EXPECT_TRUE(IsFolder(u"C:\\Data"));
  EXPECT_TRUE(IsFolder(u"C:\\Data\\Forms"));
  EXPECT_TRUE(IsFolder(u"C:\\Data\\Forms\\Letters"));
  EXPECT_TRUE(std::filesystem::is_directory(host::rootDir() / "c" / "Data" / "Forms" / "Letters"));
  EXPECT_EQ(Only().initialFolder, u"C:\\Data\\Forms\\Letters");
}

TEST_F(FileDialogTest, MissingFolderWithoutTheCreateFlagStartsInTheCurrentDirectory) {
  WCHAR current[260] = {};
  ASSERT_GT(GetCurrentDirectoryW(260, current), 0u);
  CCommOpenFileDlg dialog(m_screen->Dialog(), &m_data, false);
  dialog.SetInitialFolder(u"C:\\Nowhere\\Else");
  host::queueFileDialogCancel();
  std::u16string folder, file;
  dialog.Run(folder, file);
  EXPECT_EQ(Only().initialFolder, std::u16string(current));
  EXPECT_FALSE(IsFolder(u"C:\\Nowhere"));
}

// Start folders that end in the Documents folder; nothing is made for them.
struct DocumentsCase {
  const char* name;
  const char16_t* folder;
};
const DocumentsCase kToDocuments[] = {
    {"EmptyFirstPrefix", u"\\x"},
    {"DeviceNamespaceDot", u"\\\\.\\C:\\Data"},
    {"DeviceNamespaceQuestion", u"\\\\?\\C:\\Data"},
};

class DocumentsFolderTest : public FileDialogTest,
                            public ::testing::WithParamInterface<DocumentsCase> {};

TEST_P(DocumentsFolderTest, StartsInDocuments) {
  CCommOpenFileDlg dialog(m_screen->Dialog(), &m_data, true);
  dialog.SetInitialFolder(GetParam().folder);
  host::queueFileDialogCancel();
  std::u16string folder, file;
  dialog.Run(folder, file);
  ASSERT_FALSE(Documents().empty());
  EXPECT_EQ(Only().initialFolder, Documents());
  EXPECT_FALSE(IsFolder(u"C:\\Data"));
}
INSTANTIATE_TEST_SUITE_P(Folders, DocumentsFolderTest, ::testing::ValuesIn(kToDocuments),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FileDialogTest, BuffersOfTheRecordAreKept) {
  // Filters that would not fit 260 characters with their NULs: nothing is shown.
  CCommOpenFileDlg crowded(m_screen->Dialog(), &m_data, false);
  crowded.AddFilter(std::u16string(200, u'a'), u"*.a");
  crowded.AddFilter(std::u16string(50, u'b'), u"*.b");
  std::u16string folder = u"kept", file;
  EXPECT_FALSE(crowded.Run(folder, file));
  EXPECT_TRUE(host::fileDialogs().empty());
  EXPECT_EQ(folder, u"kept");
  // Exactly full (257 characters, their two NULs and the final one) still runs.
  CCommOpenFileDlg full(m_screen->Dialog(), &m_data, false);
  full.AddFilter(std::u16string(254, u'c'), u"*.c");
  host::queueFileDialogCancel();
  full.Run(folder, file);
  ASSERT_EQ(host::fileDialogs().size(), 1u);
  // A long title is cut, a long start folder gives way to Documents.
  CCommOpenFileDlg wordy(m_screen->Dialog(), &m_data, true);
  wordy.SetTitle(std::u16string(300, u't'));
  wordy.SetInitialFolder(u"C:\\" + std::u16string(300, u'f'));
  host::queueFileDialogCancel();
  wordy.Run(folder, file);
  const auto records = host::fileDialogs();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].title, std::u16string(259, u't'));
  EXPECT_EQ(records[1].initialFolder, Documents());
}

TEST_F(FileDialogTest, SaveDialogRecordAndAlwaysMadeFolder) {
  CCommSaveFileDlg dialog(m_screen->Dialog(), &m_data);
  dialog.SetTitle(u"Export Favourites");
  dialog.SetFileName(u"favourites.mvt");
  dialog.SetInitialFolder(u"C:\\Exports\\2026");
  dialog.AddFilter(u"Favourites", u"*.mvt");
  dialog.SetDefaultExtension(u"mvt");
  host::queueFileDialogPath(u"C:\\Exports\\2026\\team.mvt");
  std::u16string folder, file;
  ASSERT_TRUE(dialog.Run(folder, file));
  EXPECT_EQ(folder, u"C:\\Exports\\2026\\");
  EXPECT_EQ(file, u"team.mvt");
  EXPECT_TRUE(IsFolder(u"C:\\Exports\\2026"));
  const auto r = Only();
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.flags, 0x802u) << "path must exist, overwrite asked";
  EXPECT_EQ(r.initialFile, u"favourites.mvt");
  EXPECT_EQ(r.title, u"Export Favourites");
  EXPECT_TRUE(r.hasDefaultExtension);
  EXPECT_EQ(r.defaultExtension, u"mvt");
  EXPECT_EQ(r.filters, (std::vector<std::u16string>{u"Favourites", u"*.mvt"}));
  EXPECT_EQ(r.filterIndex, 1u);
  // Without a default extension none is given.
  CCommSaveFileDlg plain(m_screen->Dialog(), &m_data);
  host::queueFileDialogCancel();
  plain.Run(folder, file);
  EXPECT_FALSE(host::fileDialogs().back().hasDefaultExtension);
}

}  // namespace
}  // namespace filedialog_test
