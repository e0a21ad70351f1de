// pf/render/job/include/qvrender/pg_escape.h - escapes that read or change the state of the
// current job and page
// SETCOPYCOUNT and the PLWESC_ escapes the UI plug-in's stamp and header/footer drawing
// uses: where and whether to draw on a page, the stamp and header modes around its
// drawing, a paper offset, and the header/footer texts. Every handler takes the
// dispatcher's arguments and answers 1 (handled) or -1 (refused or failed).
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

namespace Qvpf {

/// The header/footer exchange record of PLWESC_GETHEADERFOOTER and PLWESC_SETHEADERFOOTER.
inline constexpr DWORD kHeaderFooterRecordSize = 768;
/// Offsets inside it.
inline constexpr DWORD kHfPresentOffset = 0;
inline constexpr DWORD kHfValuesOffset = 4;  ///< six 16-bit values
inline constexpr DWORD kHfPart0Offset = 16;
inline constexpr DWORD kHfPart1Offset = 144;
inline constexpr DWORD kHfPart2Offset = 210;  ///< the document name in the answer
inline constexpr DWORD kHfPageNumberOffset = 732;
inline constexpr DWORD kHfPart3Offset = 734;
inline constexpr DWORD kHfPart4Offset = 756;
/// Sizes of the five header/footer parts.
inline constexpr DWORD kHeaderFooterPartSize[5] = {128, 66, 522, 22, 12};
/// The page-information record of PLWESC_GETPAGEINFO: eleven 32-bit values.
inline constexpr DWORD kPageInfoSize = 44;

LONG EscSetCopyCount(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out);
LONG EscGetPageInfo(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out);
LONG EscGetSetStampMode(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out);
LONG EscGetSetHeaderMode(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out);
LONG EscSetPaperOffset(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out);
LONG EscGetHeaderFooter(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out);
LONG EscSetHeaderFooter(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out);

/// Switches stamp mode (\p stamp) and sets the header mode. -1 without an open sheet side
/// (page-state bits 0x7), or when stamp mode is switched on for a job without a stamp
/// target and without header/footer (the mode then stays on); else 0.
int PgSetStampHeaderMode(RenderPDev* pdev, DWORD stamp, DWORD header);
/// The escapes' initial values at enable time. 0, or -1 for a missing context.
int PgInitEscapeValues(RenderPDev* pdev);

}  // namespace Qvpf
