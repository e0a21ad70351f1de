// pf/ui/include/qvui/faxcover/faxcoverjob.h - the fax cover page a job carries in front
// The direct-fax library's cover-sheet record becomes a finished page in the job's PDL:
// CFaxCoverSheetJobGenerator draws it on a memory DC compatible with the printer through
// the mini drawing layer, whose page writer (PostScript or PCL XL) writes the content
// between the cover-sheet injection's page opening and closing. Every text of the page is
// drawn as filled outlines (DrawTextAsPath), laid out in screen pixels and scaled to the
// device's dots.
#pragma once

#include "qvui/pagewriter/bytebuffer.h"
#include "qvui/watermark/minigdi.h"
#include "win/devmode.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Qvpf {

class CDeviceModelMgr;
class IDataMgr;

/// UI strings of the cover page: the three block headings and two sender-line labels.
inline constexpr UINT kCoverSenderHeading = 22547;
inline constexpr UINT kCoverRecipientHeading = 22548;
inline constexpr UINT kCoverMessageHeading = 22549;
inline constexpr UINT kCoverSenderLabel56 = 22550;
inline constexpr UINT kCoverSenderLabel48 = 22551;

/// The size of the fax library's record without its strings.
inline constexpr size_t kCoverSheetRecordSize = 72;

/// The fax library's cover-sheet record as the page reads it. Its texts are pointers into
/// the packed block; each is taken only when it lies in the block and ends there.
struct CoverSheetInfo {
  uint32_t wanted = 0;        ///< the first word: non-zero when a cover sheet is wanted
  uint8_t paper = 0;          ///< 0 A4, 1 Letter
  uint8_t recipientKind = 0;  ///< 1 the list, 2 the one text, 0 none
  uint8_t senderFlag = 0;
  std::vector<std::u16string> recipients;  ///< the multi-string at offset 8
  std::u16string recipient;                ///< offset 16
  std::u16string message;                  ///< 24
  std::u16string sender[3];                ///< 32, 40, 64
  std::u16string senderLine56;             ///< shown after string 22550
  std::u16string senderLine48;             ///< shown after string 22551
};

/// \p block (its packed size) as a cover-sheet record. \returns false below 72 bytes.
bool ReadCoverSheetInfo(std::span<const BYTE> block, CoverSheetInfo& info);

/// What the page drawing is given; lengths in screen pixels.
struct CoverSheetDrawing {
  CGraphics* graphics = nullptr;
  HDC memoryDc = nullptr;
  int pageWidth = 0, pageHeight = 0;
  int areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
  std::unique_ptr<GDIInfo> screen;
  const CoverSheetInfo* info = nullptr;
  IDataMgr* data = nullptr;
};

/// The sender, recipient and message blocks. \returns true when everything drawn succeeded;
/// a failed block stops the blocks after it.
bool DrawCoverSheetPage(CoverSheetDrawing& drawing);
/// \p text in \p font within \p rect under DrawText \p format, as filled black outlines
/// through the drawing context's writer; \p height gets DrawTextW's height.
bool DrawTextAsPath(CoverSheetDrawing& drawing, const RECT& rect, const LOGFONTW& font,
                    const std::u16string& text, UINT format, int* height);
/// The screen's body (weight 400) or heading (700) font of the page.
LOGFONTW CoverSheetFont(const GDIInfo& screen, bool heading);

/// A length in micrometres as screen pixels at \p dpi: single-precision division, the half
/// added in double precision, truncated.
int CoverSheetPixels(int32_t micrometres, int dpi);

/// The cover page result: the page bytes, laid out as the container item carries them.
class CoverPageBlock {
 public:
  /// The empty page: used 0, capacity 1024.
  CoverPageBlock() = default;
  /// A fresh block holding \p page.
  explicit CoverPageBlock(std::span<const uint8_t> page);
  uint32_t used() const { return m_block->used(); }
  uint32_t capacity() const { return m_block->capacity(); }
  std::span<const uint8_t> page() const { return m_block->bytes(); }
  /// Used length, capacity, then capacity + 4 bytes: the page, then zeros.
  std::vector<BYTE> ItemBytes() const;

 private:
  std::unique_ptr<ByteBlock> m_block = std::make_unique<ByteBlock>();
};

template <class Manager>
class CFaxCoverSheetJobGenerator {
 public:
  CFaxCoverSheetJobGenerator() : m_screen(new GDIInfo) {}
  virtual ~CFaxCoverSheetJobGenerator() { delete m_screen; }
  CFaxCoverSheetJobGenerator(const CFaxCoverSheetJobGenerator&) = delete;
  CFaxCoverSheetJobGenerator& operator=(const CFaxCoverSheetJobGenerator&) = delete;

  /// The cover page of \p info for \p printer's job with \p devmode; the empty page without
  /// a manager, printer or DEVMODE, for a PDL kind other than "PS" and "PCL", or for a
  /// paper other than A4 and Letter.
  CoverPageBlock& Generate(CoverPageBlock& result, IDataMgr* data, HANDLE printer,
                           const CoverSheetInfo& info, const DEVMODEW* devmode);
  /// Paper (width, height) and imageable area (left, top, right, bottom) in micrometres.
  void GetCoverSheetGeometry(Manager* manager, const CoverSheetInfo& info, int32_t size[2],
                             int32_t area[4]);
  /// "A4", "Letter" or empty.
  void GetCoverSheetPaperName(std::string& name, const CoverSheetInfo& info);

  const GDIInfo& Screen() const { return *m_screen; }

 private:
  GDIInfo* m_screen;
};

extern template class CFaxCoverSheetJobGenerator<CDeviceModelMgr>;

}  // namespace Qvpf
