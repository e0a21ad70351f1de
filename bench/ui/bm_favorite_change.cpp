// bench/ui/bm_favorite_change.cpp - the favourite combo's change flag over the sample
// A user favourite that holds every setting the sample's favourites keep, compared with
// the current settings as each combo update does.
#include "bm_ui_sample.h"

#include "qvui/favorites/favorite_apply.h"
#include "qvui/favorites/uicmd_favorite.h"

#include <benchmark/benchmark.h>

namespace bm_favorite_change {

using namespace Qvpf;

void BM_UpdateChangedFlag(benchmark::State& state) {
  bmui::Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the sample printer could not be set up");
    return;
  }
  CUICmd_Favorite store(&setup.data);
  store.Add(u"abc");
  store.SetComment(u"abc", u"");
  for (const std::string& feature : store.GetFeatureScope()) {
    std::u16string value;
    if (feature == "SelectedFormName") continue;  // no form to match here
    if (FAILED(setup.data.GetOptionWide(feature, value))) value.clear();
    store.StoreValue(u"abc", feature, value);
  }
  setup.data.SetOptionWide("FavoriteCurrentSelName", u"abc");
  bool changed = false;
  for (auto _ : state) changed = UpdateChangedFlag(&setup.data, store);
  // A difference would stop the walk early and time nothing.
  if (changed) state.SkipWithError("the favourite does not match the settings");
  state.counters["features"] = double(store.GetFeatureScope().size());
}
BENCHMARK(BM_UpdateChangedFlag)->Unit(benchmark::kMillisecond);

}  // namespace bm_favorite_change
