// pf/render/include/qvrender/pd_enable.h - the settings work of enabling a PDEV
#pragma once

#include "qvrender/oem_pdev.h"

namespace Qvpf {

/// The printer's PRINTER_INFO_2 has PRINTER_ATTRIBUTE_RAW_ONLY.
bool IsRawOnlyPrinter(HANDLE printer);

/// Metafile spooling in the 64-bit spooler's host for 32-bit programs (not for RAW-only
/// printers): on with a watermark name or a header/footer item; a PLW job with "Quillmark"
/// "On" gets it when the marking interaction is enabled, else "Quillmark" "Off".
void PdevApplySplwow64Rule(COemPDEVUni& pdev);
/// The public-DEVMODE consistency steps, then (Unidrv core only) the per-program table.
void PdevFixUpSettings(COemPDEVUni& pdev);
/// The per-program overrides: the calling program's file name, case ignored.
void ApplyApplicationOverrides(COemPDEVUni& pdev);
/// "OutputColor" remembered when "ApplicationSpecifyDmColor" is "On".
void PdevSaveApplicationColor(COemPDEVUni& pdev);

}  // namespace Qvpf
