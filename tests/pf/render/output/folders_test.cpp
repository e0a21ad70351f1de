// tests/pf/render/output/folders_test.cpp - the folders of a form-file path

#include "output_test_base.h"

#include "win/file.h"
#include "win/user.h"

#include <filesystem>

namespace folders_test {

// One path with the folders the walk must report. Each entry is a prefix of the path that keeps
// its own separators. The root, a drive or a server with its share, is not reported, so a bare
// share yields an empty list with result 0.
struct TreeCase {
  const char* name;
  std::u16string path;
  std::vector<std::u16string> folders;  // made in this order
  int result;
};

// The refused paths expect an empty list as well as -1. For ParentStep this means the path is
// checked as a whole before the walk, because C:\Forms comes ahead of the ".." and still isn't
// reported.
const TreeCase kTrees[] = {
    {"Drive", u"C:\\Forms\\A\\B", {u"C:\\Forms", u"C:\\Forms\\A", u"C:\\Forms\\A\\B"}, 0},
    {"TrailingSeparator", u"C:\\Forms\\A\\", {u"C:\\Forms", u"C:\\Forms\\A"}, 0},
    {"Slashes", u"C:/Forms/A", {u"C:/Forms", u"C:/Forms/A"}, 0},
    {"YenSign", u"C:\u00A5Forms\u00A5A", {u"C:\u00A5Forms", u"C:\u00A5Forms\u00A5A"}, 0},
    {"NetworkShare", u"\\\\srv\\share\\A\\B", {u"\\\\srv\\share\\A", u"\\\\srv\\share\\A\\B"}, 0},
    {"NetworkShareOnly", u"\\\\srv\\share", {}, 0},
    {"Empty", u"", {}, 0},
    {"DevicePath", u"\\\\?\\C:\\Forms", {}, -1},
    {"DevicePathDot", u"\\\\.\\pipe\\Forms", {}, -1},
    {"ParentStep", u"C:\\Forms\\..\\Windows\\X", {}, -1},
    {"ParentStepFirst", u"..\\Forms", {}, -1},
};

class FolderTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(FolderTreeTest, WalksTheFoldersOfThePath) {
  const auto& c = GetParam();
  std::vector<std::u16string> seen;
  // The lambda captures nothing so that it can be passed as a plain function pointer; the vector
  // travels through the context argument instead. Returning 0 lets the walk go on.
  auto record = [](void* context, LPCWSTR folder) {
    static_cast<std::vector<std::u16string>*>(context)->push_back(folder);
    return 0;
  };
  EXPECT_EQ(RmWalkFolderTree(c.path.c_str(), record, &seen), c.result);
  EXPECT_EQ(seen, c.folders);
}

INSTANTIATE_TEST_SUITE_P(Paths, FolderTreeTest, ::testing::ValuesIn(kTrees),
                         [](const auto& i) { return std::string(i.param.name); });

class FoldersTest : public outputtest::OutputTest {};

// Repeating the call must succeed without a message, as a folder that already exists counts as
// made. The path with ".." is refused, and no folder appears at the place it would resolve to.
TEST_F(FoldersTest, MakesEveryFolderAndAcceptsThoseThatExist) {
  EXPECT_EQ(RmCreateFolderTree(m_resources, u"C:\\Forms\\Sub\\Deep"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(host::hostPath(u"C:\\Forms\\Sub\\Deep")));
  EXPECT_EQ(RmCreateFolderTree(m_resources, u"C:\\Forms\\Sub\\Deep"), 0);
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(RmCreateFolderTree(m_resources, u"C:\\Forms\\..\\Escape"), -1);
  EXPECT_FALSE(std::filesystem::exists(host::hostPath(u"C:\\Escape")));
}

// The file blocks the first folder, so going on to A and A\B would raise further boxes. Exactly
// one box shows that the walk ended at the first failure.
TEST_F(FoldersTest, FailureWarnsOnceAndStopsTheWalk) {
  pftest::writeHostFile(u"C:\\Forms", {1});  // a file where a folder should be
  // Supplies the answer for the first box. The later direct call to RmCreateFolder finds none
  // queued, and its -2 separates that from the -1 of a warning that was answered.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(RmCreateFolderTree(m_resources, u"C:\\Forms\\A\\B"), -1);
  auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The folder could not be created.");
  EXPECT_EQ(boxes[0].caption, u"Ravelline TQ7140");
  EXPECT_EQ(boxes[0].style, MB_SETFOREGROUND | MB_ICONWARNING);
  EXPECT_EQ(boxes[0].owner, nullptr);

  // A box that cannot be shown answers 0: the result tells it apart.
  EXPECT_EQ(RmCreateFolder(m_resources, u"C:\\Forms\\A"), -2);
}

}  // namespace folders_test
