// vek/src/framework/base/source/vek_header.cpp - image header, palette and validity rule
#include "vek/vek_header.h"

#include <cstring>

#include "vek/vek_manager.h"

namespace vek {

// Describes an image by its size, sample layout, type descriptors and optional palette, and
// decides which combinations are valid. The header owns a deep copy of its palette table, while
// the descriptors are shared instances that are held and compared by pointer. Fallible operations
// return false or null, and the size methods signal overflow with 0.
VEK_Header::VEK_Palette::~VEK_Palette() { m_manager->free(table); }

bool VEK_Header::VEK_Palette::value(const VEK_Palette& other) {
  if (&other == this) return true;
  bits = other.bits;
  channels = other.channels;
  entries = other.entries;
  // table_bytes() works from this object's own fields, so the three sizes have to be copied before
  // it is called.
  uint64_t n = table_bytes();
  // A table and a non-zero size must come together; either one without the other is refused.
  if ((other.table != nullptr && n == 0) || (other.table == nullptr && n != 0)) {
    m_manager->report(kStatusArgument, "VEK_Header::VEK_Palette::value()");
    return false;
  }
  // The old table is freed and cleared before allocating, so a failed allocation leaves a null
  // table, not a dangling one.
  m_manager->free(table);
  table = nullptr;
  if (other.table == nullptr) return true;
  auto* copy = static_cast<uint8_t*>(m_manager->allocate(n));
  if (copy == nullptr) return false;
  std::memcpy(copy, other.table, n);
  table = copy;
  return true;
}

bool VEK_Header::VEK_Palette::empty() const {
  return bits == 0 && channels == 0 && entries == 0 && table == nullptr;
}

bool VEK_Header::VEK_Palette::operator!=(const VEK_Palette& other) const {
  if (&other == this) return false;
  if (bits != other.bits || channels != other.channels || entries != other.entries) return true;
  // Once both tables are known to be present or both absent, the memcmp below can't meet a null
  // pointer, and equal sizes make one length valid for both.
  if ((table == nullptr) != (other.table == nullptr)) return true;
  if (table == nullptr) return false;
  return std::memcmp(table, other.table, table_bytes()) != 0;
}

VEK_Header::VEK_Header(VEK_Manager* manager)
    : VEK_Utility(manager),
      m_data_type(VEK_DataType_u_integer::instance()),
      m_encode_type(VEK_EncodeType_raw::instance()),
      m_color_type(VEK_ColorType_none::instance()),
      palette(manager) {}

VEK_Header* VEK_Header::create(VEK_Manager* manager) { return vek_new<VEK_Header>(manager); }

// The new header is destroyed when the copy fails, so the caller gets either a complete clone or
// null.
VEK_Header* VEK_Header::clone(VEK_Manager* manager, const VEK_Header& source) {
  VEK_Header* header = create(manager);
  if (header == nullptr) return nullptr;
  if (!header->assign(source)) {
    header->destroy();
    return nullptr;
  }
  return header;
}

bool VEK_Header::data_type(const VEK_DataType* type) {
  if (type == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Header::data_type()");
    return false;
  }
  m_data_type = type;
  return true;
}

bool VEK_Header::encode_type(const VEK_EncodeType* type) {
  if (type == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Header::encode_type()");
    return false;
  }
  m_encode_type = type;
  return true;
}

bool VEK_Header::color_type(const VEK_ColorType* type) {
  if (type == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Header::color_type()");
    return false;
  }
  m_color_type = type;
  return true;
}

bool VEK_Header::assign(const VEK_Header& other) {
  if (&other == this) return true;
  // The palette goes first because it is the one step that can fail; the remaining fields are
  // untouched if it does.
  if (!palette.value(other.palette)) return false;
  width = other.width;
  height = other.height;
  bits_per_sample = other.bits_per_sample;
  channels = other.channels;
  m_data_type = other.m_data_type;
  m_encode_type = other.m_encode_type;
  m_color_type = other.m_color_type;
  return true;
}

bool VEK_Header::operator==(const VEK_Header& other) const {
  if (&other == this) return true;
  return width == other.width && height == other.height &&
         bits_per_sample == other.bits_per_sample && channels == other.channels &&
         m_data_type == other.m_data_type && m_encode_type == other.m_encode_type &&
         m_color_type == other.m_color_type && !(palette != other.palette);
}

bool VEK_Header::is_valid() const {
  if (width == 0 || height == 0) return false;
  // Without a palette the samples are the colours themselves, so the descriptors judge the
  // header's own depth and channel count.
  if (palette.empty()) {
    return m_data_type->accepts(bits_per_sample) && m_color_type->accepts(channels);
  }
  if ((palette.bits != 8 && palette.bits != 16) || palette.channels == 0 || palette.entries < 1 ||
      palette.entries > 65536 || palette.table == nullptr)
    return false;
  if (m_data_type != VEK_DataType_u_integer::instance()) return false;
  // With a palette each pixel is a single index, so the colour type is checked against the
  // palette's channels, not the header's.
  if (!m_color_type->accepts(palette.channels) || channels != 1) return false;
  switch (bits_per_sample) {
    case 1:
    case 2:
    case 4:
    case 8:
    // Every entry must be reachable by an index: 4 bits allow up to 16 entries. The 32-bit
    // constant is needed for 16 bits, where the limit is 65536.
    case 16: return palette.entries <= (uint32_t{1} << bits_per_sample);
    default: return false;
  }
}

bool VEK_Header::is_raw() const { return m_encode_type == VEK_EncodeType_raw::instance(); }

// Rounds a line up to whole bytes: 10 pixels of 1 channel and 1 bit need 2 bytes. The check before
// the addition keeps the + 7 from wrapping to a small size.
uint64_t VEK_Header::line_bytes() const {
  uint64_t bits = 0;
  if (__builtin_mul_overflow(uint64_t{channels} * bits_per_sample, width, &bits)) return 0;
  if (bits > UINT64_MAX - 7) return 0;
  return (bits + 7) / 8;
}

// An overflow in line_bytes() arrives as 0 and gives 0 here too, so callers can test this one
// result.
uint64_t VEK_Header::plane_bytes() const {
  uint64_t plane = 0;
  if (__builtin_mul_overflow(line_bytes(), height, &plane)) return 0;
  return plane;
}

}  // namespace vek
