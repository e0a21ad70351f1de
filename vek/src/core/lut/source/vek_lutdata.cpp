// vek/src/core/lut/source/vek_lutdata.cpp - VEK_LutData
#include <cstring>

#include "vek/vek_lut.h"

namespace vek {

// Holds a private copy of a table's bytes, replaced as a whole by value() and freed with the
// object.
VEK_LutData::~VEK_LutData() {
  if (m_data != nullptr) m_manager->free(m_data);
}

bool VEK_LutData::value(const void* data, uint64_t size) {
  // Null data must come with size 0, and size must equal bytes(), so the table can be cleared only
  // while bytes() is 0.
  if ((data == nullptr) != (size == 0) || size != bytes()) {
    m_manager->report(kStatusArgument, "VEK_LutData::value()", "vek_lutdata", 197);
    return false;
  }
  if (m_data != nullptr) m_manager->free(m_data);
  m_data = nullptr;
  if (data == nullptr) return true;
  m_data = static_cast<uint8_t*>(m_manager->allocate(size));
  if (m_data == nullptr) return false;
  std::memcpy(m_data, data, size);
  return true;
}

bool VEK_LutData::is_valid() const {
  // A wholly empty table counts as valid, so initiate_table() tests data() separately.
  if (bits == 0 && channels == 0 && entries == 0 && m_data == nullptr) return true;
  return (bits == 8 || bits == 16 || bits == 32 || bits == 64) && data_type != nullptr &&
         data_type->accepts(bits) && m_data != nullptr && entries >= 1 && entries <= 65536 &&
         channels != 0;
}

}  // namespace vek
