// pf/render/job/include/qvrender/pg_session.h - the session start and the page header of
// the PCL XL stream
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

namespace Qvpf {

/// The media size code that selects the custom size ('Q').
inline constexpr BYTE kPgCustomMediaSize = 81;

/// UnitsPerMeasure (items 20, 21), Measure, ErrorReport (item 1336), BeginSession, then
/// OpenDataSource and the job information's pending page data. 0 or -1.
int XlWriteBeginSession(RenderPDev* pdev);

/// The page's vendor comments ("QVPC", "QVDD", the two-colour code) around BeginPage and
/// the page's entry in the job information. \p colourFlags low 4 bits: 1 monochrome,
/// 2 colour, 3 not stated. 0 or -1.
int PgWritePageHeader(RenderPDev* pdev, BYTE colourFlags, BYTE mediaSource, BYTE mediaSize,
                      FLOAT customWidth, FLOAT customHeight);

/// The code byte of the two-colour comment.
BYTE PgTwoColourCode(LONG mode, LONG variant);

}  // namespace Qvpf
