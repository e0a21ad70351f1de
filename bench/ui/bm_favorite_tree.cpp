// bench/ui/bm_favorite_tree.cpp - one rebuild of the favourites editor's settings tree
// Over the sample's whole document layout: the favourite's values set, every tab's nodes
// made and their lines computed, the items inserted and the settings restored. Two user
// favourites take turns as the current one, so that each pass rebuilds; aim: under 200 ms.
#include "bm_ui_sample.h"

#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "win/commctrl.h"
#include "win/user.h"

#include <benchmark/benchmark.h>

namespace bm_favorite_tree {

using namespace Qvpf;

/// The tree over a plain tree window.
class BenchTree : public CTreeView_Favorite {
 public:
  BenchTree(IDataMgr* data, HWND parent, HWND window, CFavoriteDataCache* cache)
      : CTreeView_Favorite(nullptr, data, nullptr, "TV_D048_FavoriteTreeView", cache),
        m_parent(parent),
        m_window(window) {}
  HWND GetControlWindow() const override { return m_window; }
  HWND GetDialogWindow() const override { return m_parent; }
  int32_t GetControlId() const override { return kTreeId; }

  static constexpr int32_t kTreeId = 5909;

 private:
  HWND m_parent;
  HWND m_window;
};

void BM_RebuildFavoriteTree(benchmark::State& state) {
  bmui::Setup setup;
  CLayoutHandler layout;
  if (!setup.ok || !layout.Init(setup.desc.get(), &setup.mgr)) {
    state.SkipWithError("the sample printer could not be set up");
    return;
  }
  CResourceHandler resources(std::u16string(host::kDriverFolder) + u"\\");
  setup.data.SetLayoutHandler(&layout);
  setup.data.SetResourceHandler(&resources);
  CUICmd_Favorite store(&setup.data);
  store.Add(u"Weekly");
  store.StoreValue(u"Weekly", "Duplex", u"DuplexLongEdge");
  store.Add(u"Draft");
  store.StoreValue(u"Draft", "Collate", u"Off");
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"QvFavoriteTreeBench";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, u"QvFavoriteTreeBench", u"", WS_OVERLAPPEDWINDOW, 0, 0, 320, 420,
                                nullptr, nullptr, nullptr, nullptr);
  HWND window =
      CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 400, parent,
                      reinterpret_cast<HMENU>(intptr_t{BenchTree::kTreeId}), nullptr, nullptr);
  CFavoriteDataCache cache(&setup.data);
  BenchTree tree(&setup.data, parent, window, &cache);
  tree.Init(nullptr);
  const int count = static_cast<int>(cache.GetCount());
  int turn = 0;
  for (auto _ : state) {
    cache.SetCurrentIndex(count - 1 - (turn++ & 1));
    tree.Update();
  }
  state.counters["items"] = double(SendMessageW(window, TVM_GETCOUNT, 0, 0));
  DestroyWindow(parent);
}
BENCHMARK(BM_RebuildFavoriteTree)->Unit(benchmark::kMillisecond);

}  // namespace bm_favorite_tree
