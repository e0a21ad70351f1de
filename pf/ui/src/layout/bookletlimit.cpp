// pf/ui/src/layout/bookletlimit.cpp - the booklet subset limit
#include "qvui/layout/bookletlimit.h"

#include "qvpf/datamgr.h"
#include "win/error.h"
#include "qvui/paper/finisherpictures.h"

#include <climits>

namespace Qvpf {

// Reads the largest number of sheets a booklet subset may have and compares the chosen number with
// it. The two over-limit tests first check the settings in which the limit matters, then use
// GetMaxBookletNumber and SheetsPerSubsets, whose failed reads count as 0.
int ParseMaxBookletNumber(const std::string& option) {
  const size_t underscore = option.rfind('_');
  // The number is the run of digits after the last underscore: A_15 and 15 both give 15, and no
  // digits give 0.
  const size_t start = underscore == std::string::npos ? 0 : underscore + 1;
  long long value = 0;
  for (size_t i = start; i < option.size() && option[i] >= '0' && option[i] <= '9'; ++i) {
    value = value * 10 + (option[i] - '0');
    if (value > INT_MAX) return INT_MAX;  // a longer run stays at the largest limit
  }
  return static_cast<int>(value);
}

int GetMaxBookletNumber(IDataMgr* data) {
  std::string option;
  if (data == nullptr || FAILED(data->GetOptionString("MaxBookletNumber", option))) return 0;
  return ParseMaxBookletNumber(option);
}

// data must not be null here; the two tests below check it first.
int SheetsPerSubsets(IDataMgr* data) {
  int32_t sheets = 0;
  if (FAILED(data->GetOptionInt("SheetsPerSubsets", sheets))) return 0;
  return sheets;
}

bool IsSheetsPerSubsetsOverLimit(IDataMgr* data) {
  if (data == nullptr) return false;
  if (!FeatureValueEquals(data, "PageLayout", "Booklet")) return false;
  if (!FeatureValueEquals(data, "Divide", "CustomSubsets")) return false;
  if (!FeatureValueEquals(data, "BookletFinishing", "FoldAndStaple")) return false;
  return SheetsPerSubsets(data) > GetMaxBookletNumber(data);
}

// Judges the folding option passed in, so the current FoldingType is not read. BookletFinishing
// plays no part.
bool IsFoldingSubsetOverLimit(IDataMgr* data, const std::string& feature,
                              const std::string& option) {
  if (data == nullptr || !FeatureValueEquals(data, "PDLKind", "PS")) return false;
  if (feature != "FoldingType" || option != "BiFoldAndStapleMultiple") return false;
  if (!FeatureValueEquals(data, "PageLayout", "Booklet")) return false;
  if (!FeatureValueEquals(data, "Divide", "CustomSubsets")) return false;
  return GetMaxBookletNumber(data) < SheetsPerSubsets(data);
}

}  // namespace Qvpf
