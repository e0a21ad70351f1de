// pf/ui/include/qvui/watermark/headerfooter.h - the header/footer items of PCL-kind jobs
// Up to six items (user name, user ID, document name, page number, date, time) printed at
// one of six places of each page. BuildBlock collects the texts into the 768-byte block
// that the document events hand the rendering plug-in as job-data item 8196; at each page
// end DrawPage takes the block back (with the plug-in's positions and page number), joins
// the items sharing a place and draws them on the application's printer DC between the
// two header-mode escapes.
#pragma once

#include "qvui/watermark/wmpagedraw.h"

#include <cstdint>
#include <span>
#include <string>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

inline constexpr size_t kHeaderFooterBlockBytes = 768;
/// The job-data item the block travels as.
inline constexpr uint32_t kHeaderFooterItemId = 8196;
/// UI strings: the page-number format and the fallback font's character set.
inline constexpr UINT kPageNumberFormatString = 26101;
inline constexpr UINT kHeaderFooterCharSetString = 21090;

/// Items in block order.
enum HeaderFooterItem : int {
  kHfUserName = 0,
  kHfUserId = 1,
  kHfDocumentName = 2,
  kHfPageNumber = 3,
  kHfDate = 4,
  kHfTime = 5,
};

/// The block; -1 as a position: the item is not printed. Texts end with a 0.
struct HeaderFooterBlock {
  int32_t printFlag = 0;
  int16_t positions[6] = {};
  char16_t userName[64] = {};
  char16_t userId[33] = {};
  char16_t documentName[261] = {};
  uint16_t pageNumber = 0;
  char16_t date[11] = {};
  char16_t time[6] = {};
};

/// The block's 768 bytes, little-endian, field by field.
void WriteHeaderFooterBlock(const HeaderFooterBlock& block, uint8_t out[kHeaderFooterBlockBytes]);
/// \p bytes (768 of them) as a block; texts end at their last unit whatever they hold.
HeaderFooterBlock ReadHeaderFooterBlock(std::span<const uint8_t> bytes);

/// The code of a position or owner-name option; false for a text outside the table.
bool HeaderFooterOptionCode(const std::string& option, int16_t& code);
/// \p format with its first "%d" replaced by \p number; every other "%" stays as it is.
std::u16string FormatPageNumber(const std::u16string& format, unsigned number);
/// Year, month and day in the order of a LOCALE_IDATE value (0 M/D/Y, 1 D/M/Y, 2 and
/// above Y/M/D), "/" between, two-digit month and day, at most 10 characters.
std::u16string FormatHeaderFooterDate(int order, unsigned year, unsigned month, unsigned day);
/// The user's login name (GetUserNameW; for "SYSTEM" or a failure Winlogon's
/// "DefaultUserName"); a name of blanks is "UnknownUser". \returns false when none was had.
bool HeaderFooterLoginName(std::u16string& name);
/// \p text through the ANSI code page and back, cut to at most \p bytes there at a
/// character boundary.
std::u16string CutAnsi(const std::u16string& text, size_t bytes);

class HeaderFooterGenerator {
 public:
  /// \p manager, \p description, \p devmode and \p printer are borrowed.
  HeaderFooterGenerator(IDeviceModelMgr* manager, CDeviceDescription_PlugIn* description,
                        DEVMODEW* devmode, HANDLE printer);

  /// The document name of the start of the document; cut to 260 characters.
  void SetDocumentName(const std::u16string& name);
  /// Fills the item texts and the print flag; positions and page number stay.
  void BuildBlock();
  /// The header/footer of one page: \p pageInfo (44 bytes, may be read again for a booklet
  /// with N-up) and \p pass as the document events have them. \returns 1 done (or nothing
  /// to print), 0 a drawing or page-information request failed, -1 no block or no header
  /// mode.
  int DrawPage(HDC dc, uint8_t pageInfo[kPageInfoBytes], int pass);
  /// The block made without the rendering plug-in: from the generator's own block when it
  /// was built, else from the spooler's job. false when there is neither.
  bool BuildBlockFromJob(HDC dc, HeaderFooterBlock& out);

  const HeaderFooterBlock& Block() const { return m_block; }
  HeaderFooterBlock& Block() { return m_block; }

 private:
  bool On(const char* feature) const;
  /// The user ID with job-owner accounting; false when no choice applies.
  bool ChosenOwnerName(std::u16string& text) const;
  void FillPositions(HeaderFooterBlock& block, bool fromSettings) const;
  LOGFONTW Font() const;
  COLORREF Color() const;
  std::u16string PageNumberFormat() const;
  bool UiString(UINT id, std::u16string& text) const;

  IDeviceModelMgr* m_manager;
  CDeviceDescription_PlugIn* m_description;
  DEVMODEW* m_devmode;
  HeaderFooterBlock m_block;
  HANDLE m_printer;
  std::u16string m_documentName;
};

}  // namespace Qvpf
