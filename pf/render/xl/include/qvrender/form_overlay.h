// pf/render/xl/include/qvrender/form_overlay.h - form overlays
// A form is a page of PCL XL stored in a file of its own by a form-registration job. A job
// that prints the form (item 339 on with an overlay name, item 340) defines it once in its
// output as two streams, "MACRO" as stored and "ROTBK" turned by 180 degrees for back
// sides of manual duplex, adapted to the job's resolution, and runs one of them at each
// page start. The form file is read twice: once to learn its size and colour mode, once
// to copy it into the stream.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

/// Colour modes of a form ("ColorMode=").
inline constexpr DWORD kFormColourUnknown = 0;
inline constexpr DWORD kFormColourMono = 1;
inline constexpr DWORD kFormColourColour = 2;

/// Whether the job prints a form overlay: item 339 is 1 and item 340 is not empty.
bool FormOverlayIsOn(const Qvpf::RenderPDev* pdev);

/// Writes the comments "FormResoX=", "FormResoY=" (the page layout's resolutions) and
/// "ColorMode=" (1 or 2 from the low 4 bits of \p colourFlags, else 0) at the start of a
/// form being registered. Write failures are not reported. \returns 1.
int FormWriteRegistrationComments(Qvpf::RenderPDev* pdev, DWORD colourFlags);

/// The overlay form's path (form folder, item 340, completed, in its short form while the
/// file exists) as a GlobalAlloc block for GlobalFree; null when it cannot be built.
LPWSTR FormGetOverlayPath(Qvpf::RenderPDev* pdev);

/// Learns the overlay form's size and colour mode and, with \p defineNow and a form that
/// is not empty, defines "MACRO" and "ROTBK" in the output. Nothing unless the job prints
/// a form overlay (size and colour 0 then). A form that cannot be read or holds a token
/// the reader cannot place reports size 0: no stream is defined. \returns 0; -1 when the
/// form path cannot be built or a write to the output failed (the streams are then
/// incomplete).
int FormDefineOverlay(Qvpf::RenderPDev* pdev, BOOL defineNow, DWORD* overlaySize,
                      DWORD* overlayColour);

/// Runs the overlay on the current page: PushGS, ExecStream of "ROTBK" on the back side of
/// a manual-duplex sheet turned by the duplex binding, else "MACRO", PopGS. 0 or -1.
int FormRunOverlay(Qvpf::RenderPDev* pdev);

/// One pass over the form file \p path: with \p pdev the form is copied into its output
/// adapted to \p targetX by \p targetY dots per inch (turned by 180 degrees with
/// \p turned); without, only the comments are read. \p size gets the bytes read from the
/// file, \p colour the form's colour mode. \returns 0, or -1 when the file cannot be
/// read, a token cannot be placed (an invalid byte, an attribute out of place, an array
/// count that is no unsigned integer, a token cut short by the end of the file) or a
/// write fails.
int FormPlayFile(Qvpf::RenderPDev* pdev, LPCWSTR path, BOOL turned, LONG targetX, LONG targetY,
                 DWORD* size, DWORD* colour);
