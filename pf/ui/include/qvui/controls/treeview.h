// pf/ui/include/qvui/controls/treeview.h - read-only trees of the layout
// Every node is a layout entry of type 30 below the tree, labelled by its feature's display
// name or its own "Name" string. A node whose feature is not available goes with its
// subtree, a grouping node without children goes too. The tree is filled once, when its
// screen is ready, and never rebuilt.
#pragma once

#include "qvui/controls/ctrlbase.h"
#include "win/commctrl.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

inline constexpr int32_t kLayoutTreeNode = 30;

class CNodeItem : public CCtrlBase {
 public:
  CNodeItem(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
            int32_t suffixId = 3)
      : CCtrlBase(owner, data, dialog, name, suffixId) {}
  ~CNodeItem() override;

  /// The node's text and children. \returns false when the node is dropped.
  bool Init(CToolTip* tip) override;

  /// Inserts this node below \p parent (last), then its children below it.
  virtual void InsertTreeItems(HTREEITEM parent);
  /// The children of type 30 that survive their own Init, in layout order.
  virtual void BuildChildNodes();
  virtual std::u16string GetNodeText();
  virtual void SetNodeText(const std::u16string& text) { m_text = text; }
  virtual HWND GetTreeWindow() const { return m_tree; }
  virtual void SetTreeWindow(HWND tree) { m_tree = tree; }
  virtual const std::vector<std::unique_ptr<CNodeItem>>& GetChildNodes() const {
    return m_children;
  }
  /// Deletes the node objects; items already in the tree stay.
  virtual void DeleteChildNodes();
  virtual HTREEITEM GetTreeItem() const { return m_item; }

 protected:
  /// Keeps \p node as the last child.
  void AddChildNode(std::unique_ptr<CNodeItem> node) { m_children.push_back(std::move(node)); }

 private:
  HTREEITEM m_item = nullptr;
  HWND m_tree = nullptr;
  std::u16string m_text;
  std::vector<std::unique_ptr<CNodeItem>> m_children;
};

class CTreeView : public CNodeItem {
 public:
  using CNodeItem::CNodeItem;

  /// The nodes below the tree. \returns false, the tree hidden, when none remains.
  bool Init(CToolTip* tip) override;
  /// Inserts the top-level nodes below TVI_ROOT. \returns 1.
  int OnInitDone() override;
  bool Update() override { return CCtrlBase::Update(); }
  /// Always 0: the tree stays as built.
  uint8_t GetChangeFlags() override { return 0; }
};

}  // namespace Qvpf
