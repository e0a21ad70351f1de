// twain/include/qvtwain/session_settings.h - defaults, resets, paper sizes and frames
#pragma once

#include "qvtwain/ds_records.h"
#include "win/types.h"

class CDataSource;

/// Once at process attach. \returns whether the OEM library could be bound.
bool SessionDefaults(CDataSource& ds, HMODULE module);
void ResetScanSettings(CDataSource& ds);
void ResetOptionSettings(CDataSource& ds);
void ResetQualitySettings(CDataSource& ds);

/// Width and height of a TWSS paper size in inches; false (0 x 0) for another code.
bool PaperSizeInches(TW_UINT16 size, double& width, double& height);
/// The frame of a TWSS size on the scanner: centred with the feeder on, cut to the
/// physical size. TWSS_NONE leaves \p frame unchanged; old applications get JIS B6
/// for ISO B6.
void PaperSizeFrame(CDataSource& ds, TW_UINT16 size, DsFrame& frame);
/// The physical size of the scanner in inches from ICAP_PHYSICALWIDTH/HEIGHT in \p unit.
void PhysicalSizeInInches(CDataSource& ds, double& width, double& height, TW_UINT16 unit);
void UpdateScanFrame(CDataSource& ds);
void UpdateFeederFrames(CDataSource& ds);
/// 0 glass, 1 feeder, 2 feeder double-sided.
TW_UINT16 ScanSourceKind(CDataSource& ds);
double OrientationToRotation(TW_UINT16 orientation);
TW_UINT16 RotationToOrientation(double rotation);
