// twain/include/qvtwain/capability_msg.h - capability negotiation (DAT_CAPABILITY)
// The five operations on a record of the capability store, the container builders and
// the value checks. Containers are movable global blocks that the application frees;
// containers the application hands in are read only within their GlobalSize.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/twain.h"

class CDataSource;

/// DG_CONTROL / DAT_CAPABILITY, in every state.
TW_UINT16 CapabilityMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);

/// The operations: 0 on success, 1 on failure with \p cc set.
int HandleGetCap(CDataSource& ds, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc);
int HandleGetCurrentCap(CDataSource& ds, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc);
int HandleGetDefaultCap(CDataSource& ds, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc);
/// \p unitFactor turns the application's value into the stored unit first (the
/// resolutions in centimetres or millimetres); the value is then rounded to the range.
int HandleSetCap(CDataSource& ds, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc,
                 double unitFactor = 1.0);
int HandleResetCap(CDataSource& ds, DsCapabilityItem* item, TW_CAPABILITY* cap, TW_UINT16& cc);

/// Container builders over stored values (FIX32 as doubles, FRAME as four doubles top,
/// left, right, bottom). Each sets ConType and hContainer. \returns 0 or TWCC_LOWMEMORY.
TW_UINT16 BuildUpOneValue(TW_CAPABILITY* cap, TW_UINT16 type, const void* value);
/// \p values holds minimum, maximum and step.
TW_UINT16 BuildUpRangeType(TW_CAPABILITY* cap, TW_UINT16 type, const void* values,
                           const void* current, const void* def, const char* caller);
TW_UINT16 BuildUpArrayType(TW_CAPABILITY* cap, TW_UINT16 type, const void* values, TW_UINT32 count);
TW_UINT16 BuildUpEnumerationType(TW_CAPABILITY* cap, TW_UINT16 type, const void* values,
                                 TW_UINT32 count, TW_UINT32 currentIndex, TW_UINT32 defaultIndex);

/// Whether \p value (stored form) may become the record's current value.
bool IsAllowedCapValue(const DsCapabilityItem* item, const void* value);

/// Resolution per inch to the unit (centimetres / 2.54, millimetres / 25.4, pixels 1.0).
double ResolutionToUnits(double dpi, TW_UINT16 units);
/// A resolution in the unit back to dots per inch (pixels and inches unchanged).
double ResolutionFromUnits(double value, TW_UINT16 units);

/// The dialog parts told of a change by a MSG_SET or MSG_RESET of \p cap (bits below).
enum : unsigned {
  kRefreshDialog = 1,
  kRefreshBasicPage = 2,
  kRefreshQualityPage = 4,
  kRefreshOptionPage = 8,
};
unsigned CapabilityRefreshParts(TW_UINT16 cap);
