// pf/ui/include/qvui/specialpages/pagelist.h - page lists of inserts and exceptions
// A page list such as "1, 3-5, 9-" names the pages after which inserts go ("InsertPages")
// or that are exception pages ("ExceptionPages"). ParsePageList turns it into page
// ranges; ValidatePageList gives the code of its first fault, ShowPageListMessage the
// message of a code. CDspInfo_Pages is the display information of a page-list edit box:
// its text with the feature's lowest and highest page numbers.
#pragma once

#include "qvui/controls/dspinfo.h"
#include "win/types.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Qvpf {

class CCheckStringCode;

/// Bounds of a range left open: "-5" starts at kPageOpenStart, "5-" ends at kPageOpenEnd.
inline constexpr int32_t kPageOpenStart = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kPageOpenEnd = std::numeric_limits<int32_t>::max();

struct PageRange {
  int32_t first = 0;
  int32_t last = 0;
  bool operator==(const PageRange&) const = default;
};

/// Codes of ValidatePageList, in the order the checks run.
inline constexpr int32_t kPagesValid = 0;
inline constexpr int32_t kPagesTextRefused = 1;  ///< the feature's text rules refuse it
inline constexpr int32_t kPagesNoDigit = 2;      ///< no digit at all
inline constexpr int32_t kPagesOutOfRange =
    3;  ///< a number below the lowest or above the highest page
inline constexpr int32_t kPagesReversed = 4;       ///< a range ends before it starts
inline constexpr int32_t kPagesTwoOpenBounds = 5;  ///< one item with more than one open bound

/// Appends the ranges of \p text (read as 8-bit characters) to \p ranges, checking
/// nothing. Items are separated by commas and split at blanks into words; a word is read
/// range after range: "7" {7, 7}, "2-4" {2, 4}, "9-" {9, open}, "-3" {open, 3}, "-"
/// {open, open}, "1-3-5" {1, 3} and {open, 5}. Other characters start no range, and a
/// "-" not followed by a digit leaves that end open ("-x" {open, open}, "5-x" {5, open}).
/// A number past 2147483647 is read as 2147483647.
void ParsePageList(const std::string& text, std::vector<PageRange>& ranges);

/// The check of a page list before it reaches its feature: 0 for a valid or empty text;
/// 1 when \p checker (when given) refuses it, double-byte characters included; 2 without
/// a digit (5 for one of dashes only, "-" or "--", which names two open bounds); 3 when a run of
/// digits lies outside [\p lowest, \p highest]; then per comma-separated item, at its first faulty
/// range, 4 for a range ending before it starts and 5 for a second open bound in the item.
int32_t ValidatePageList(const std::u16string& text, CCheckStringCode* checker, int32_t lowest,
                         int32_t highest);

/// The message of \p code over \p feature's title (a CCstMessage_90 owned by \p owner with
/// the "String" libraries): 4051/4052 for codes 1 to 3, 4053/4054 for 4, 4055/4056 for 5.
/// \returns the button pressed; 0 with no box for other codes.
int32_t ShowPageListMessage(int32_t code, IDataMgr* data, const std::string& feature, HWND owner);

/// The check of a page-list edit box at kill focus and at OK: the text of \p info checked
/// with \p checker and the page bounds of \p info; a valid one is written to the feature.
/// Otherwise the feature's current text goes back into item \p editId of \p dialog, the
/// message of the code is shown (owned by \p dialog) and the item gets the focus again.
/// \returns whether the text was valid.
bool CommitPageListText(CDspInfo& info, CCheckStringCode* checker, HWND dialog, int editId);

/// The validity at the dialog's OK: a page list not shown normally (disabled or hidden)
/// is valid; any other is checked as by CommitPageListText.
bool IsPageListValidAtOk(CDspInfo& info, CCheckStringCode* checker, HWND dialog, int editId);

/// While "InsertOptions" is "Before" in the open Add Inserts dialog, empties \p edit (when
/// given) and "InsertPages". \returns whether it did.
bool ClearPagesBeforeFirstPage(IDataMgr* data, HWND edit);

/// The show state of the OK button \p buttonName ("BTN_D036_OK" watches
/// "EDT_D036_InsertPages", any other "EDT_D037_ExceptionPages") from its own \p state: 8
/// (disabled) while the watched edit of \p dialog is empty and a page list is needed
/// (Add Inserts with "InsertOptions" "After", or Add Exceptions open).
int32_t PageListOkState(IDataMgr* data, HWND dialog, const std::string& buttonName, int32_t state);

/// A page-list edit box's display information: the text and its length limits, the
/// highest page ("*MaxValue:") and the lowest ("*MinValue:"), each 0 when missing.
class CDspInfo_Pages : public CDspInfo_Text {
 public:
  using CDspInfo_Text::CDspInfo_Text;

  bool SetFeature(const std::string& name) override;
  int32_t GetMaxPage() const override { return m_maxPage; }
  int32_t GetMinPage() const override { return m_minPage; }

 private:
  int32_t m_maxPage = 0;
  int32_t m_minPage = 0;
};

}  // namespace Qvpf
