// bench/ui/bm_special_pages.cpp - the special-pages value of the largest list
// A list of 502 elements (two covers, 250 inserts, 250 exceptions) over the sample
// printer's option codes: built into its 8283-byte value, stored in the settings and read
// and parsed by a second model, as a dialog's change and the next tab activation do.
// Aim: under 1 ms for the three.

#include "bm_ui_sample.h"

#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace bm_special_pages {

using namespace Qvpf;
using bmui::Setup;

void FillFullList(CSP_ListViewDisplayInfo& model) {
  auto& list = model.Elements();
  list.push_back(std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Plain", "PrintOutside",
                                                    "Off", "", 0, 0, kSPFrontCover));
  for (int i = 0; i < 250; ++i) {
    list.push_back(std::make_unique<CSP_InsertElement>("After", "A5", "Yellow", "Recycled", "Off",
                                                       "", 1 + i % 3, 2 * i + 1, 0, 0));
  }
  for (int i = 0; i < 250; ++i) {
    list.push_back(std::make_unique<CSP_ExceptionElement>(
        "SpecifySize", "White", "Plain", "", 2970, 2100, 0, "TwoSided", 2 * i + 2, 2 * i + 2));
  }
  list.push_back(std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Plain", "PrintInside",
                                                    "Off", "", 0, 0, kSPBackCover));
}

void BM_BuildStoreAndParse502(benchmark::State& state) {
  Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the sample printer could not be set up");
    return;
  }
  CSP_ListViewDisplayInfo editor;
  editor.FillOptionCodeMaps(&setup.data);
  FillFullList(editor);
  CSP_ListViewDisplayInfo reader;
  for (auto _ : state) {
    DWORD size = 0;
    const BYTE* value = editor.BuildSummaryValue(size);
    setup.data.SetBinaryValue("SpecialPagesSummary", value, size);
    reader.Clear();
    reader.ReadSummaryValue(&setup.data);
    benchmark::DoNotOptimize(reader.Elements().size());
  }
  if (reader.Elements().size() != 502) state.SkipWithError("the list did not read back");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSPSummarySize));
}
BENCHMARK(BM_BuildStoreAndParse502)->Unit(benchmark::kMicrosecond);

}  // namespace bm_special_pages
