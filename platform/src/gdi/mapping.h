// platform/src/gdi/mapping.h - logical to device units of a DC
// Integer arithmetic throughout: the world step works on a 12.20 fixed-point matrix and
// gives page units in 28.4, the window-viewport step is an exact ratio. Results round half
// away from zero.
#pragma once

#include "gdi/gdi_objects.h"

namespace qv::gdi {

/// MM_TEXT at zero origins with the identity world transform: logical = device.
bool mapIdentity(const DcObj& dc);
/// No rotation or shear in the world transform, so rectangles stay rectangles.
bool mapAxisAligned(const DcObj& dc);
/// A logical point in 28.4 device units.
POINT mapFix(const DcObj& dc, POINT logical);
/// A logical point in device pixels (as LPtoDP gives it).
POINT mapPoint(const DcObj& dc, POINT logical);
/// A device pixel in logical units (as DPtoLP gives it).
POINT unmapPoint(const DcObj& dc, POINT device);
/// The device box of a logical rectangle's two corners, normalised.
RECT mapRect(const DcObj& dc, const RECT& logical);
/// The logical box of a device rectangle's two corners, normalised.
RECT unmapRect(const DcObj& dc, const RECT& device);
/// A logical box at (x, y) of signed extents (w, h) as a device box of signed extents.
void mapBox(const DcObj& dc, int x, int y, int w, int h, int& dx, int& dy, int& dw, int& dh);
/// A pen width in device pixels: a logical length along x, at least 1.
int mapWidth(const DcObj& dc, int width);

}  // namespace qv::gdi
