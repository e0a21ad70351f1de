// tests/pf/ui/controls/treeview_test.cpp - read-only trees of the sample layout
// The tree of the choice bench: nodes in layout order, depth first, labelled by feature
// or by "Name"; the node of a feature the model lacks goes with its subtree, a grouping
// node whose children all go goes too; a tree whose nodes all go is hidden and not kept;
// the tree is filled once and never rebuilt.
#include "qvui/controls/treeview.h"

#include "control_bench.h"

#include "win/commctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treeview_test {
namespace {

using namespace Qvpf;

constexpr int kChoiceBench = 1401;

class TreeViewTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kChoiceBench);
  }
  // The items below \p parent, depth first, each as its depth in blanks and its text.
  void Walk(HWND tree, HTREEITEM parent, int depth, std::vector<std::u16string>& out) {
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM,
                                                         parent == nullptr ? TVGN_ROOT : TVGN_CHILD,
                                                         reinterpret_cast<LPARAM>(parent)));
    while (item != nullptr) {
      WCHAR text[64] = {};
      TVITEMW query{};
      query.mask = TVIF_TEXT | TVIF_HANDLE;
      query.hItem = item;
      query.pszText = text;
      query.cchTextMax = 64;
      SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
      out.push_back(std::u16string(static_cast<size_t>(depth), u' ') + text);
      Walk(tree, item, depth + 1, out);
      item = reinterpret_cast<HTREEITEM>(
          SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    }
  }
  std::vector<std::u16string> Items(int id) {
    std::vector<std::u16string> out;
    Walk(m_screen->Item(id), nullptr, 0, out);
    return out;
  }
};

TEST_F(TreeViewTest, TreeOfTheLayoutDropsUnavailableBranchesAndEmptyGroups) {
  auto* tree = dynamic_cast<CTreeView*>(Create("TRE_D901_Settings"));
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(Items(1446).empty()) << "filled only when the screen is ready";
  m_screen->InitDone();
  std::u16string paperSize, staple;
  m_data.GetFeatureDisplayName("PaperSize", paperSize);
  m_data.GetFeatureDisplayName("Staple", staple);
  const std::vector<std::u16string> expected = {
      u"Paper", u" " + paperSize, u" Paper Weight", u"Finishing", u" " + staple, u" Fold Position",
  };
  EXPECT_EQ(Items(1446), expected);
  ASSERT_EQ(tree->GetChildNodes().size(), 2u);
  EXPECT_EQ(tree->GetChildNodes()[0]->GetTreeWindow(), m_screen->Item(1446));
  EXPECT_NE(tree->GetChildNodes()[0]->GetTreeItem(), nullptr);
  EXPECT_EQ(tree->GetChildNodes()[1]->GetChildNodes()[0]->GetTreeWindow(), m_screen->Item(1446));
}

TEST_F(TreeViewTest, TreeIsNeverRebuilt) {
  ASSERT_NE(Create("TRE_D901_Settings"), nullptr);
  m_screen->InitDone();
  const auto first = Items(1446);
  Set("Collate", "Off");  // hides stapling by the rules
  m_screen->Refresh();
  m_screen->Refresh();
  EXPECT_EQ(Items(1446), first);
}

TEST_F(TreeViewTest, TreeWhoseNodesAllGoIsHiddenAndNotKept) {
  EXPECT_EQ(Create("TRE_D901_Empty"), nullptr);
  EXPECT_FALSE(IsWindowVisible(m_screen->Item(1447)));
  EXPECT_TRUE(m_screen->Controls().empty());
}

}  // namespace
}  // namespace treeview_test
