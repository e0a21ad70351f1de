// pf/ui/include/qvui/layout/bookletlimit.h - the booklet subset limit
// A booklet divided into custom subsets and folded and stapled takes at most the device's
// sheet count per subset; the booklet, poster and folding screens ask these.
#pragma once

#include <string>

namespace Qvpf {

class IDataMgr;

/// The sheet limit of a folded and stapled subset: the decimal number after the last "_"
/// of the "MaxBookletNumber" option (the whole text when there is none), its leading
/// digits; 0 when the feature cannot be read or no digit leads.
int GetMaxBookletNumber(IDataMgr* data);

/// The limit number of \p option as GetMaxBookletNumber reads it.
int ParseMaxBookletNumber(const std::string& option);

/// "PageLayout" "Booklet", "Divide" "CustomSubsets", "BookletFinishing" "FoldAndStaple"
/// and "SheetsPerSubsets" (unreadable: 0) strictly above GetMaxBookletNumber.
bool IsSheetsPerSubsetsOverLimit(IDataMgr* data);

/// Choosing \p option of \p feature breaks the limit by folding: "PDLKind" "PS", the
/// choice "FoldingType" "BiFoldAndStapleMultiple", "PageLayout" "Booklet", "Divide"
/// "CustomSubsets" and "SheetsPerSubsets" above the limit.
bool IsFoldingSubsetOverLimit(IDataMgr* data, const std::string& feature,
                              const std::string& option);

/// "SheetsPerSubsets" as an integer; 0 when it cannot be read.
int SheetsPerSubsets(IDataMgr* data);

}  // namespace Qvpf
