// twain/include/qvtwain/capability_store.h - the capability records of the source
// The records live in the device library's store and point into the data source: the
// fixed value tables here or the fields of DsTwainParameters.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/twain.h"

class CDataSource;

/// Registers the source's 28 records, reads the threshold default, copies the defaults
/// into the settings and runs the three resets. \returns 0, or 1 when the colour-filter
/// library could not be bound.
int RegisterCapabilities(CDataSource& ds);
/// The stored record, null when there is none; the resolution ranges follow the pixel
/// type and the minimum sizes the resolution and unit.
DsCapabilityItem* FindCapability(CDataSource& ds, TW_UINT16 cap);
/// Minimum, maximum and step of the ICAP_XRESOLUTION or ICAP_YRESOLUTION record for
/// \p pixelType; null for a pixel type whose range the source does not choose.
const double* ResolutionRangeFor(CDataSource& ds, TW_UINT16 cap, TW_UINT16 pixelType);

/// The TWAIN size of one item of \p type.
size_t TwainTypeSize(TW_UINT16 type);
/// Bytes of one stored value of \p type (FIX32 a double, FRAME four doubles).
size_t StoredTypeSize(TW_UINT16 type);
TW_FIX32 DoubleToFix32(double d);
double Fix32ToDouble(TW_FIX32 f);

/// The current value of a record as a number (0 when there is none).
double CurrentNumber(const DsCapabilityItem* item);
/// Writes \p value as the record's current value in its stored type.
void SetCurrentNumber(DsCapabilityItem* item, double value);
/// Copies the record's default into its current value.
void CurrentFromDefault(DsCapabilityItem* item);
/// Copies the record's current value into its default.
void DefaultFromCurrent(DsCapabilityItem* item);
