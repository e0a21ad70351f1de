// twain/include/qvtwain/settings_record.h - the 300-byte settings record and its files
// One record serves "PrevSetting.cfg", the favourites (one file each in "Favorites") and
// DAT_CUSTOMDSDATA. It is packed and little-endian, so it is written and read field by
// field, never as a struct. A record from a file or an application is outside data: it is
// applied only as a whole, after every value was checked.
#pragma once

#include "qvtwain/ds_records.h"
#include "win/twain.h"

#include <string>

class CDataSource;

inline constexpr size_t kSettingsRecordSize = 300;
inline constexpr TW_UINT16 kSettingsTag = 12918;            ///< 0x3276
inline constexpr TW_UINT16 kSettingsTagEvaluation = 12901;  ///< 0x3265, evaluation mode
inline constexpr char16_t kPrevSettingFile[] = u"PrevSetting.cfg";
inline constexpr char16_t kFavoritesFolder[] = u"Favorites";

/// The record's fields, in file order.
struct DsUiSettingsRecord {
  TW_UINT16 tag = 0;
  TW_UINT32 length = 0;
  char ProductName[34] = {};
  TW_UINT16 feederEnabled = 0, duplexEnabled = 0, flipRotation = 0;
  TW_UINT16 AdfDuplexPaperSize = 0;
  DsFrame adfDuplexFrame{};
  DsFrame Frame_Custom_ScanSize{};
  TW_INT32 colourMode = 0;
  TW_UINT16 flatBedPaperSize = 0, AdfPaperSize = 0;
  DsFrame flatbedFrame{}, adfFrame{};
  double XResolution = 0, YResolution = 0, XScaling = 0;
  TW_UINT16 Exposure = 0;
  TW_INT32 Resolution_Custom[3] = {};
  TW_UINT16 Scaling_Custom = 0, Scaling_Custom_Selected = 0;
  double Threshold = 0;
  TW_UINT16 ImageAutoCorrection = 0, sRGBConversion = 0;
  DsLevel Level[4] = {};
  TW_UINT16 Sharpness = 0, Orientation = 0, Vertical = 0, Horizontal = 0, Invert = 0;
  TW_UINT16 EdgesTop_mm = 0, EdgesLeft_mm = 0, EdgesBinding_mm = 0;
  TW_UINT16 EdgesTop = 0, EdgesLeft = 0, EdgesBinding = 0;
};

/// The record's 300 bytes (unused bytes zero).
void EncodeSettingsRecord(const DsUiSettingsRecord& record, BYTE (&bytes)[kSettingsRecordSize]);
/// The record from its 300 bytes.
void DecodeSettingsRecord(const BYTE* bytes, DsUiSettingsRecord& record);

/// Fills \p record from the session's settings.
void FillSettingsRecord(CDataSource& ds, DsUiSettingsRecord& record);
/// Applies \p record; \p applyAll adds scaling, exposure and the quality and option
/// values. \returns 1 when applied, 0 (nothing changed) when its tag, length or any value
/// does not belong to this source in its mode.
int ApplySettingsRecord(CDataSource& ds, const DsUiSettingsRecord& record, bool applyAll);

/// The OEM library's settings folder, created if missing; the library is released again
/// when it was not bound before.
std::u16string GetSettingsFolder(CDataSource& ds);
/// Writes the session's record to \p folder\\\p fileName (folder made, file truncated).
void SaveCurrentUI(const std::u16string& folder, const std::u16string& fileName, CDataSource& ds);
/// Resets the user values, then reads and applies the record of \p folder\\\p fileName
/// when it is whole and of this product and mode. \returns 1 when applied, else 0.
int LoadCurrentUIFromReg(const std::u16string& folder, const std::u16string& fileName,
                         CDataSource& ds, bool applyAll);

/// Whether \p folder\\\p fileName holds a whole record of this product and mode.
bool IsSettingsRecordFile(const std::u16string& folder, const std::u16string& fileName,
                          CDataSource& ds);

/// A favourite's name as a file name: the reserved characters, a leading or trailing dot
/// or space and the first letter of a reserved device name as "%" and lower-case hex.
std::u16string EscapeFavoriteName(const std::u16string& name);
/// The favourite's name of an escaped file name.
std::u16string UnescapeFavoriteName(const std::u16string& fileName);

/// DG_CONTROL / DAT_CUSTOMDSDATA: MSG_GET and MSG_SET of the record, in state 400 only.
TW_UINT16 CustomDsDataMsg(pTW_IDENTITY origin, TW_UINT16 msg, TW_MEMREF data);
