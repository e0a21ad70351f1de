// pf/ui/include/qvui/layout/separators.h - the separator pages of the separators dialog
// The pages before which separator sheets go: typed as a list of numbers joined by
// commas, kept in twenty integer settings in ascending order (duplicates kept, 0 after
// the last page), shown as the stored numbers joined by "," in setting order.
#pragma once

#include "qvui/controls/dspinfo.h"
#include "win/types.h"

#include <array>
#include <string>
#include <vector>

namespace Qvpf {

class CEditBox_SeparatorLocations;
class IDataMgr;

/// The answers of ParseSeparatorPages.
enum SeparatorPagesCode : int {
  kSeparatorPagesValid = 0,
  kSeparatorPagesNone = 1,          ///< commas only
  kSeparatorPagesBadCharacter = 2,  ///< anything but digits and "," (spaces too)
  kSeparatorPagesOutOfRange = 3,    ///< a page below 2 or above 9999
  kSeparatorPagesTooMany = 4,       ///< more than 20 pages
};

inline constexpr size_t kSeparatorPageLimit = 20;

/// The twenty settings "SeparatorLocation01" to "SeparatorLocation20", in order.
const std::array<std::string, kSeparatorPageLimit>& SeparatorLocationFeatures();

/// Reads \p text into \p pages in typed order; empty items between commas are skipped and
/// an empty text is valid without pages. A run of digits past the 32-bit range counts as
/// out of range. \returns a SeparatorPagesCode.
int ParseSeparatorPages(const std::u16string& text, std::vector<int32_t>& pages);

/// The non-zero values of \p features, in order, joined by ","; empty when none is set.
std::u16string FormatSeparatorPages(const std::vector<std::string>& features, IDataMgr* data);

/// The message of \p code over \p owner: 68 (4043/4044) for codes 1 to 3, 70 (4045/4046)
/// for code 4, nothing for 0.
void ShowSeparatorPagesError(int code, IDataMgr* data, HWND owner);

/// The separator edit box's display information: the text being edited over the twenty
/// page settings.
class CDspInfo_SeparatorLocations : public CDspInfo_Text {
 public:
  CDspInfo_SeparatorLocations(IDataMgr* data, CEditBox_SeparatorLocations* owner);

  /// The stored pages: none empties the text (true); a typed text is kept (false); an
  /// empty one takes the stored pages (true).
  bool ReadValue() override;
  /// The text's pages sorted into the settings, 0 after the last; false, nothing
  /// written, for a refused text.
  bool WriteValue() override;
  /// The stored pages as text.
  std::u16string FormatStored() const;

  const std::vector<std::string>& GetPageFeatures() const { return m_features; }
  CEditBox_SeparatorLocations* GetOwner() const { return m_owner; }

 private:
  std::vector<std::string> m_features;
  CEditBox_SeparatorLocations* m_owner;
};

}  // namespace Qvpf
