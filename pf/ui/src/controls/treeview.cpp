// pf/ui/src/controls/treeview.cpp - read-only trees of the layout
// Nodes get no display information: a node only needs its feature's availability and
// display name, read once while the tree is built.
#include "qvui/controls/treeview.h"

#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/tooltip.h"

#include <list>

namespace Qvpf {

// Builds a tree of layout nodes in memory and then copies it into a tree-view window.
// CTreeView::Init creates the nodes, each of which reads its text and builds its own children
// recursively, and OnInitDone later inserts the finished nodes. Parents own their children through
// unique pointers, so clearing a list frees the whole subtree.
CNodeItem::~CNodeItem() { DeleteChildNodes(); }

bool CNodeItem::Init(CToolTip*) {
  m_text = GetNodeText();
  std::string feature;
  const bool bound = GetDataMgr()->GetFeature(GetControlName(), feature) && !feature.empty();
  const bool available = bound && IsAvailable();
  // A node bound to an unavailable feature skips its children, so its whole branch disappears.
  if (!bound || available) BuildChildNodes();
  // An unbound node is only a heading: it is kept when at least one child survived, so empty
  // groups do not show.
  return available || (!bound && !m_children.empty());
}

void CNodeItem::BuildChildNodes() {
  std::list<std::string> names;
  GetDataMgr()->EnumLayout(GetControlName(), names, true);
  for (const std::string& name : names) {
    if (GetDataMgr()->GetLayoutTypeID(name) != kLayoutTreeNode) continue;
    auto node = std::make_unique<CNodeItem>(GetUIInfo(), GetDataMgr(), GetDialogWindow(), name, 3);
    // The tree handle must be set before Init, because Init builds the grandchildren and they take
    // the handle from this node.
    node->SetTreeWindow(m_tree);
    // A rejected node is freed here together with anything below it.
    if (node->Init(nullptr)) m_children.push_back(std::move(node));
  }
}

std::u16string CNodeItem::GetNodeText() {
  std::u16string text;
  std::string feature;
  if (GetDataMgr()->GetFeature(GetControlName(), feature) && !feature.empty()) {
    std::u16string name;
    if (!GetDataMgr()->GetFeatureDisplayName(feature, name)) return text;
    return SelectTextForControl(text, name);
  }
  std::u16string libraries;
  uint32_t id = 0;
  // Without a bound feature the text comes from the node's \"Name\" resource; a failure at any
  // step gives an empty text.
  if (!GetDataMgr()->GetResource(GetControlName(), "Name", libraries, id)) return text;
  std::u16string loaded;
  if (!GetDataMgr()->LoadString(libraries, static_cast<int>(id), loaded)) return text;
  return SelectTextForControl(text, loaded);
}

void CNodeItem::InsertTreeItems(HTREEITEM parent) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = m_text.data();
  insert.item.cchTextMax = static_cast<int>(m_text.size());
  // The returned handle becomes the parent of the children, so a node has to be inserted before
  // them; TVI_LAST keeps the layout order.
  m_item = reinterpret_cast<HTREEITEM>(
      SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  for (auto& child : m_children) child->InsertTreeItems(m_item);
}

void CNodeItem::DeleteChildNodes() { m_children.clear(); }

// --- CTreeView -------------------------------------------------------------------------------

bool CTreeView::Init(CToolTip* tip) {
  SetTreeWindow(GetControlWindow());
  std::string feature;
  if (GetDataMgr()->GetFeature(GetControlName(), feature) && tip != nullptr &&
      GetControlWindow() != nullptr)
    tip->AddWindowTool(GetControlWindow());
  BuildChildNodes();
  if (!GetChildNodes().empty()) return true;
  // A tree left without nodes is hidden.
  SetShowState(kDspHidden, nullptr);
  return false;
}

int CTreeView::OnInitDone() {
  for (const auto& child : GetChildNodes()) child->InsertTreeItems(TVI_ROOT);
  return 1;
}

}  // namespace Qvpf
