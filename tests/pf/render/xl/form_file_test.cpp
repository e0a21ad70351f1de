// tests/pf/render/xl/form_file_test.cpp - form-file paths and the form file as the output

#include "qvrender/form_file.h"

#include "form_test_base.h"

#include "host/file.h"
#include "host/messagebox.h"
#include "win/file.h"
#include "win/user.h"

#include <filesystem>
#include <string>

namespace form_file_test {

using formtest::FormFileTest;
using Qvpf::OutputStream;

// One row of the path table. gtest builds a fresh fixture for each row, so nothing set by one row
// reaches the next.
struct PathCase {
  const char* name;
  std::u16string folder;    // item 1829
  std::u16string formName;  // item 338
  std::u16string expected;  // "(refused)" when the call fails
};

// Stands in for a path when completion fails. It cannot be mistaken for a completed one, since the
// accepted rows all end in ".frm".
const std::u16string kRefused = u"(refused)";
// The longest folder the table expects to be accepted: 3 characters of "C:\" plus 124 make 127.
// This constant and kRefused must stay above kPaths, which copies them while the file's globals
// are initialised in order of definition.
const std::u16string kFolder127 = u"C:\\" + std::u16string(124, u'F');

// Rows come in pairs around a limit. A folder of 127 characters passes and one of 128 is refused,
// but a long name is cut: 127 + 1 backslash + 10 of the 20 letters gives 138, and ".frm" is added
// after the cut. Device names are matched in either case, with an extension or trailing space, and
// as a folder too, while CONSOLE and COM0 pass as ordinary names.
const PathCase kPaths[] = {
    {"BareNameGoesToTheDefaultFolder", u"", u"Invoice", u"C:\\Forms\\Invoice.frm"},
    {"DriveFolder", u"D:\\Shared", u"Invoice", u"D:\\Shared\\Invoice.frm"},
    {"FolderWithItsBackslash", u"D:\\Shared\\", u"Invoice", u"D:\\Shared\\Invoice.frm"},
    {"NameWithDriveAndFolder", u"", u"E:\\Mine\\Invoice", u"E:\\Mine\\Invoice.frm"},
    {"NetworkShare", u"\\\\srv\\share\\forms", u"Invoice", u"\\\\srv\\share\\forms\\Invoice.frm"},
    {"RelativeFolder", u"Sub", u"Invoice", u"C:\\Forms\\Sub\\Invoice.frm"},
    {"DottedNameKeepsItsDots", u"D:\\Shared", u"v1.2", u"D:\\Shared\\v1.2.frm"},
    {"Folder127", kFolder127, u"A", kFolder127 + u"\\A.frm"},
    {"JoinedPathCutTo138", kFolder127, std::u16string(20, u'n'),
     kFolder127 + u"\\" + std::u16string(10, u'n') + u".frm"},
    {"Folder128", kFolder127 + u"G", u"A", kRefused},
    {"DriveRelativeIsAStreamName", u"", u"C:Invoice", kRefused},
    {"StreamName", u"D:\\Shared", u"Invoice:hidden", kRefused},
    {"DevicePathDot", u"\\\\.\\pipe", u"Invoice", kRefused},
    {"DevicePathQuestion", u"\\\\?\\C:\\Forms", u"Invoice", kRefused},
    {"ParentStep", u"C:\\Forms\\..\\Windows", u"Invoice", kRefused},
    {"ParentStepInName", u"D:\\Shared", u"..\\Invoice", kRefused},
    {"ParentStepWithSlash", u"D:\\Shared", u"a/../../Invoice", kRefused},
    {"ReservedName", u"D:\\Shared", u"CON", kRefused},
    {"ReservedNameAnyCaseAndExtension", u"D:\\Shared", u"lpt1.txt", kRefused},
    {"ReservedNameTrailingSpace", u"D:\\Shared", u"Nul ", kRefused},
    {"ReservedFolder", u"D:\\com9", u"Invoice", kRefused},
    {"NotReservedLonger", u"D:\\Shared", u"CONSOLE", u"D:\\Shared\\CONSOLE.frm"},
    {"NotReservedCom0", u"D:\\Shared", u"COM0", u"D:\\Shared\\COM0.frm"},
};

class FormPathTest : public FormFileTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(FormPathTest, CompletesOrRefuses) {
  const PathCase& c = GetParam();
  Names(c.folder, c.formName);
  EXPECT_EQ(Completed(), c.expected);
}

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Names, FormPathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FormFileTest, CompletionNeedsADefaultFolderOnlyForARelativePath) {
  Restart("");
  Names(u"", u"Invoice");
  EXPECT_EQ(Completed(), kRefused);
  // A folder with its own drive needs nothing from the default folder, so the same empty setting
  // no longer matters.
  Names(u"D:\\Shared", u"Invoice");
  EXPECT_EQ(Completed(), u"D:\\Shared\\Invoice.frm");
}

TEST_F(FormFileTest, CompletedPathMustFitMaxPath) {
  // 9 + 116 characters of default folder and its backslash, 127 of form folder, "\A.frm":
  // 259, the terminator makes 260.
  Restart("C:\\Forms\\" + std::string(116, 'D'));
  // 4 + 123 characters, exactly the 127 a form folder may have, so only the total length is under
  // test.
  const std::u16string folder = u"Sub\\" + std::u16string(123, u'S');
  Names(folder, u"A");
  const std::u16string expected =
      u"C:\\Forms\\" + std::u16string(116, u'D') + u"\\" + folder + u"\\A.frm";
  ASSERT_EQ(expected.size(), 259u);
  EXPECT_EQ(Completed(), expected);
  // One more letter makes 260 characters, 261 with the terminator. Here the path is refused, not
  // shortened.
  Names(folder, u"AB");
  EXPECT_EQ(Completed(), kRefused);
}

TEST_F(FormFileTest, OpensTheFileInItsNewFoldersAsTheSink) {
  Names(u"C:\\Forms\\Sub\\Deep", u"Invoice");
  ASSERT_EQ(OutOpenFormFile(&m_pdev), 0);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkFile);
  EXPECT_EQ(m_stream->writeErrorTextId, 4122u);
  EXPECT_TRUE(host::messageBoxes().empty());
  const std::vector<uint8_t> form = outputtest::bytesOf(") HP-PCL XL;2;0\n");
  ASSERT_EQ(OutWrite(m_stream, DWORD(form.size()), form.data()), int(form.size()));
  // The sink must be closed before the file is read back, because written bytes may still sit in
  // the output buffer.
  ASSERT_EQ(OutCloseFileSink(m_stream), 0);
  EXPECT_EQ(pftest::readHostFile(u"C:\\Forms\\Sub\\Deep\\Invoice.frm"), form);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkPrinter);
}

TEST_F(FormFileTest, BareNameIsWrittenIntoTheDefaultFolder) {
  Names(u"", u"Letterhead");
  ASSERT_EQ(OutOpenFormFile(&m_pdev), 0);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkFile);
  ASSERT_EQ(OutCloseFileSink(m_stream), 0);
  // No byte was written, so opening and closing the sink is enough to leave a file behind.
  EXPECT_TRUE(Exists(u"C:\\Forms\\Letterhead.frm"));
}

TEST_F(FormFileTest, FolderThatCannotBeMadeSendsTheFormToThePrinter) {
  pftest::writeHostFile(u"C:\\Forms", {1});  // a file where the folder should be
  Names(u"C:\\Forms\\Sub", u"Invoice");
  // The answer has to be queued before the call, which raises the box itself.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(OutOpenFormFile(&m_pdev), 0);
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The folder could not be created.");
  EXPECT_EQ(boxes[0].caption, u"Ravelline TQ7140");
  EXPECT_EQ(boxes[0].style, UINT(MB_SETFOREGROUND | MB_ICONWARNING));
  // With the warning acknowledged the call succeeds and the job carries on to the printer, with no
  // write-error text set.
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkPrinter);
  EXPECT_EQ(m_stream->writeErrorTextId, 0u);
}

TEST_F(FormFileTest, WarningThatCannotBeShownFails) {
  pftest::writeHostFile(u"C:\\Forms", {1});
  Names(u"C:\\Forms\\Sub", u"Invoice");
  // Same obstacle as in the test above; only the missing answer turns success into -1.
  EXPECT_EQ(OutOpenFormFile(&m_pdev), -1);  // the unscripted box answers 0
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkPrinter);
}

TEST_F(FormFileTest, FileThatCannotBeMadeLeavesAFailingFileSink) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
  // A directory already bearing the file's name makes creating the file fail although its folder
  // exists.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms\\Invoice.frm", nullptr));  // in the file's way
  Names(u"C:\\Forms", u"Invoice");
  EXPECT_EQ(OutOpenFormFile(&m_pdev), 0);
  // Opening still reports success and switches the sink. The invalid handle shows up only when the
  // buffer is flushed, which raises the message and returns -1.
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkFile);
  EXPECT_EQ(m_stream->outputFile, INVALID_HANDLE_VALUE);
  const BYTE b = 0x41;
  EXPECT_EQ(OutWrite(m_stream, 1, &b), 1);  // buffered
  EXPECT_EQ(OutFlush(m_stream), -1);
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The form file could not be written.");
  const auto jobs = host::jobs(host::kSamplePrinterName);
  // The emptiness check comes first because back() on an empty list is undefined.
  EXPECT_TRUE(jobs.empty() || jobs.back().bytes.empty());  // nothing went to the printer
}

TEST_F(FormFileTest, OnlyThePrinterSinkIsReplaced) {
  ASSERT_EQ(OutSetSink(m_stream, Qvpf::kOutSinkSpool), 0);
  Names(u"C:\\Forms", u"Invoice");
  EXPECT_EQ(OutOpenFormFile(&m_pdev), 0);
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkSpool);
  // The error text is set and the folder made even though the spool sink stays and no form file
  // appears.
  EXPECT_EQ(m_stream->writeErrorTextId, 4122u);
  EXPECT_FALSE(Exists(u"C:\\Forms\\Invoice.frm"));
  EXPECT_TRUE(Exists(u"C:\\Forms"));
}

TEST_F(FormFileTest, RefusedNameMakesNothing) {
  Names(u"C:\\Forms\\..\\Escape", u"Invoice");
  EXPECT_EQ(OutOpenFormFile(&m_pdev), -1);
  EXPECT_FALSE(Exists(u"C:\\Escape"));
  // Not even the valid leading folder is made, so the path is judged before any directory is
  // created.
  EXPECT_FALSE(Exists(u"C:\\Forms"));
  // This time the folder is fine and only the name is reserved, yet C:\Forms must still not
  // appear.
  Names(u"C:\\Forms", u"AUX");
  EXPECT_EQ(OutOpenFormFile(&m_pdev), -1);
  EXPECT_FALSE(Exists(u"C:\\Forms"));
  EXPECT_EQ(m_stream->sinkMode, Qvpf::kOutSinkPrinter);
  EXPECT_EQ(OutOpenFormFile(nullptr), -1);
}

}  // namespace form_file_test
