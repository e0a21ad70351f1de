// pf/framework/include/qvpf/featureondevmode.h - features kept in a packed store block
// A settings store lays its features out in one data block (the private DEVMODE's feature
// data is such a block): each feature has a 12-byte layout entry (node, count, offset,
// element size, type) and a value object that converts between the stored little-endian
// bytes and the value texts of the framework. The one layout function below computes the
// private DEVMODE's layout for every user (settings stores, light access, rendering).
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

// --- Data types -----------------------------------------------------------------------

/// Type ids of the "*DataType:" names.
enum : uint8_t {
  kDataTypeChar = 0,
  kDataTypeShort = 1,
  kDataTypeLong = 2,
  kDataTypeFloat = 3,
  kDataTypeDouble = 4,
  kDataTypeBool = 5,
  kDataTypeBit = 6,
  kDataTypeByte = 7,
  kDataTypeWord = 8,
  kDataTypeDword = 9,
  kDataTypeStr = 10,
};

/// Bits of a layout entry's type byte.
inline constexpr uint8_t kLayoutTypeMask = 0x3F;
inline constexpr uint8_t kLayoutEncryptBit = 0x40;  ///< "*Security:" "Encrypt"
inline constexpr uint8_t kLayoutPickOneBit = 0x80;  ///< "*InputType:" "PickOne"

/// One row of the type table.
struct DataTypeInfo {
  const char* name;  ///< "CHAR" ... "STR"
  uint8_t code;
  uint8_t elementSize;
  bool bitSized;  ///< "BIT"
  bool integer;   ///< all but "FLOAT", "DOUBLE" and "STR"
  bool raw;       ///< "BIT", "BYTE" and "STR"
};

/// The row of the type named exactly \p name; null for any other name.
const DataTypeInfo* FindDataType(std::string_view name);
/// The row of type id \p code; null above 10.
const DataTypeInfo* DataTypeOf(uint8_t code);

// --- Layout entries -------------------------------------------------------------------

/// The 12-byte little-endian layout entry of one feature, as the feature data caches
/// store it.
struct FeatureLayoutEntry {
  uint32_t node = 0;            ///< index of the "*Feature:" node
  uint16_t count = 1;           ///< element count
  uint16_t offset = 0;          ///< byte offset in the store's data block
  uint8_t defaultPosition = 0;  ///< "*DefaultOption:" (or first "*Option:") among the children
  uint8_t orderPosition = 0;    ///< "*DMOrder:" among the children; 0 when none
  uint8_t elementSize = 0;      ///< bytes per element
  uint8_t typeByte = 0;         ///< type id, kLayoutEncryptBit, kLayoutPickOneBit
};
static_assert(sizeof(FeatureLayoutEntry) == 12);

/// Reads a "*DataType:" value: the first word names the type, a second word (as the
/// description splits "CHAR(32)") is the element count in unsigned decimal. A null text is
/// "DWORD" with count 1. \returns false for an unknown type or a count that is not a
/// number below 65536.
bool ParseDataTypeText(CDeviceDescription_PlugIn& desc, const char* text, uint8_t* code,
                       uint8_t* elementSize, uint16_t* count);

/// Fills \p entry (offset 0) from the "*Feature:" node \p feature. \returns false when the
/// type is unknown, the feature has neither "*DefaultOption:" nor "*Option:", or a child
/// position does not fit its byte.
bool FillFeatureLayoutEntry(CDeviceDescription_PlugIn& desc, const VnfNodeHandle& feature,
                            FeatureLayoutEntry* entry);

/// The top-level features whose "*OEMDataType:" is exactly \p oemDataType; with
/// \p featureType, whose "*Featuretype:" (default "DOC_PROPERTY") equals it; with
/// \p featureProperty, whose "*FeatureProperty:" (default "DEVICE_OPTIONS") equals it;
/// unless the kind is "TEMPORARY", without a mapping onto the core's own feature
/// ("*GPDKeywordMap:" under the Unidrv core, "*PPDKeywordMap:" otherwise). Description order.
std::vector<VnfNodeHandle> SelectLayoutFeatures(CDeviceDescription_PlugIn& desc,
                                                const char* oemDataType, const char* featureType,
                                                const char* featureProperty, int32_t coreKind);

/// Orders entries by the text of their "*DMOrder:" (byte order, an absent one is the empty
/// text); equal texts keep their order.
void SortLayoutByDMOrder(CDeviceDescription_PlugIn& desc, std::vector<FeatureLayoutEntry>& entries);

/// Gives each entry the running total as its offset, starting at \p start. \returns the
/// final total (entries that would pass 65535 stop the layout: they are removed).
uint32_t AssignLayoutOffsets(std::vector<FeatureLayoutEntry>& entries, uint32_t start = 0);

/// The layout of a store: SelectLayoutFeatures, FillFeatureLayoutEntry (failures left out),
/// with \p sortByDMOrder SortLayoutByDMOrder, then AssignLayoutOffsets. \returns the data
/// size.
uint32_t BuildFeatureLayout(CDeviceDescription_PlugIn& desc, const char* oemDataType,
                            const char* featureType, const char* featureProperty, int32_t coreKind,
                            bool sortByDMOrder, std::vector<FeatureLayoutEntry>& entries);

/// The layout of the private DEVMODE's feature data ("OEMDM_MUST", sorted by "*DMOrder:").
/// \returns the data size.
uint32_t BuildPrivateDevmodeLayout(CDeviceDescription_PlugIn& desc, int32_t coreKind,
                                   std::vector<FeatureLayoutEntry>& entries);

// --- Value objects --------------------------------------------------------------------

/// The place of one feature in a store's data block and the conversion of its value.
/// "data" is always the start of the store's data block; the feature's bytes are
/// GetDataSize() bytes at GetOffset(). Every operation refuses a null data pointer.
class CFeatureOnDevmode {
 public:
  /// Value states that mean "nothing known": at construction and after ResetState.
  static constexpr int kStateUnknown = 3;

  CFeatureOnDevmode(CDeviceDescription_PlugIn* desc, const FeatureLayoutEntry& record);
  CFeatureOnDevmode(const CFeatureOnDevmode&) = delete;
  CFeatureOnDevmode& operator=(const CFeatureOnDevmode&) = delete;
  virtual ~CFeatureOnDevmode();

  virtual bool IsPickOne() const = 0;
  /// Writes the value \p text into the feature's field.
  virtual bool SetValueText(BYTE* data, const char* text) = 0;
  /// Reads the field as a value text; the answer stays valid while the object lives.
  virtual bool GetValueText(const BYTE* data, const char** text) = 0;
  /// STR only: WriteBytes of \p byteLength bytes of \p text.
  virtual bool SetString(BYTE* data, const char16_t* text, uint32_t byteLength);
  /// Count 1 only: FLOAT as a 4-byte float, DOUBLE as 8 bytes.
  virtual bool SetReal(BYTE* data, double value);
  /// Count 1 only; BOOL, BYTE, WORD, DWORD: the low bytes of \p value.
  virtual bool SetUnsigned(BYTE* data, uint32_t value);
  /// Count 1 only; CHAR, SHORT, LONG: the low bytes of \p value.
  virtual bool SetSigned(BYTE* data, int32_t value);
  /// Zero-fills the field, then copies the smaller of its size and \p length.
  /// \returns false for null data or length 0.
  virtual bool WriteBytes(BYTE* data, const void* source, uint32_t length);
  /// STR only: ReadBytes into \p byteLength bytes.
  virtual bool GetString(const BYTE* data, char16_t* buffer, uint32_t byteLength);
  /// Count 1 only: FLOAT widened, DOUBLE.
  virtual bool GetReal(const BYTE* data, double* value);
  /// Count 1 only; BOOL, BYTE, WORD, DWORD zero-extended.
  virtual bool GetUnsigned(const BYTE* data, uint32_t* value);
  /// Count 1 only; CHAR and SHORT sign-extended, LONG.
  virtual bool GetSigned(const BYTE* data, int32_t* value);
  /// Zero-fills \p length bytes of \p buffer, then copies the smaller of the field's size
  /// and \p length.
  virtual bool ReadBytes(const BYTE* data, void* buffer, uint32_t length);
  virtual void SetDefaultText(const std::string& text);
  /// The default text: set by the store, or read once from the description (the
  /// "*DefaultOption:" or first "*Option:" value).
  virtual void GetDefaultText(std::string* text);
  virtual bool IsEncrypted() const { return false; }
  virtual bool IsByteArray() const { return false; }
  virtual void SetState(int state) { m_state = state; }
  virtual int GetState() const { return m_state; }
  virtual bool HasState() const { return m_state != kStateUnknown; }
  virtual void ResetState() { m_state = kStateUnknown; }
  virtual uint16_t GetCount() const { return m_count; }
  virtual uint32_t GetDataSize() const { return uint32_t{m_count} * m_elementSize; }
  virtual uint16_t GetOffset() const { return m_offset; }
  virtual uint8_t GetDataType() const { return m_typeByte & kLayoutTypeMask; }

  /// The layout entry the object was made from.
  FeatureLayoutEntry Record() const;
  /// The feature's name: the value of its node.
  const char* Name() const;

 protected:
  BYTE* Field(BYTE* data) const { return data + m_offset; }
  const BYTE* Field(const BYTE* data) const { return data + m_offset; }

  uint32_t m_node;
  uint16_t m_count;
  uint16_t m_offset;
  uint8_t m_defaultPosition;
  uint8_t m_orderPosition;
  uint8_t m_elementSize;
  uint8_t m_typeByte;
  CDeviceDescription_PlugIn* m_desc;
  int m_state = kStateUnknown;
  std::string m_defaultText;
};

/// A "PickOne" feature: the field holds the number of the chosen option. Options are
/// numbered from 1 in description order; a "*Value:" sets the number for its option and
/// those after it.
class CFeatureOnDevmode_pickOne : public CFeatureOnDevmode {
 public:
  CFeatureOnDevmode_pickOne(CDeviceDescription_PlugIn* desc, const FeatureLayoutEntry& record);
  ~CFeatureOnDevmode_pickOne() override;

  bool IsPickOne() const override { return true; }
  bool SetValueText(BYTE* data, const char* text) override;
  bool GetValueText(const BYTE* data, const char** text) override;

 private:
  void BuildOptionTable();

  bool m_tableBuilt = false;
  std::map<int32_t, const char*> m_options;
};

/// Any other feature: the field holds a typed value.
class CFeatureOnDevmode_any : public CFeatureOnDevmode {
 public:
  CFeatureOnDevmode_any(CDeviceDescription_PlugIn* desc, const FeatureLayoutEntry& record);
  ~CFeatureOnDevmode_any() override;

  bool SetValueText(BYTE* data, const char* text) override;
  bool GetValueText(const BYTE* data, const char** text) override;
  bool IsPickOne() const override { return false; }
  bool IsEncrypted() const override { return (m_typeByte & kLayoutEncryptBit) != 0; }
  bool IsByteArray() const override { return GetDataType() == kDataTypeByte && m_count > 1; }

 private:
  const char* Keep(std::string text);

  std::set<std::string> m_texts;
  std::string m_hexText;
};

}  // namespace Qvpf
