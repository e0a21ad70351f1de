// vek/src/core/crop/source/vek_crop.h - cutting a rectangle out of a raw image
// VEK_Crop chains a height crop (whole lines) and a width crop (a part of every line).
// The rectangle is shortened at the right and bottom edges; a start outside is an error.
#pragma once

#include <cstdint>

#include "vek/vek.h"

namespace vek {

// Passes on a window of lines or of columns, with operator classes that make the engines. The
// width engines build on each other: VEK_CropWidthEngine fixes the output size and the byte
// offset, VEK_CropWidth1BitEngine adds the mask of the last byte, and the classes derived from
// them supply process(). Their initiate() methods run the base's initiate() before their own
// checks of the header, so the members can be relied on only once the outermost call has returned
// true.
class VEK_CropHeightEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;
  bool execute() override;
  bool skip() override;
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t y, uint64_t height);

 private:
  // Source line where the output starts; skip() moves it down as long as m_started is 0.
  uint64_t m_first = 0;
  uint64_t m_height = 0;
  // Number of source lines passed so far, whether dropped, skipped or handed on.
  uint64_t m_line = 0;
  // One past the last kept source line; unlike m_first it is not moved by skip().
  uint64_t m_end = 0;
  // Becomes 1 when execute() first works on a line of the window, after which skip() leaves
  // m_first alone.
  uint8_t m_started = 0;
};

// Holds what the width crops share and does not implement process(), which depends on how samples
// lie in bytes.
class VEK_CropWidthEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        uint64_t x, uint64_t width);

 protected:
  uint64_t m_x = 0;
  uint64_t m_width = 0;
  uint64_t m_out_bytes = 0;
  // Byte of the source line that holds the first kept sample, rounded down when the cut falls
  // inside a byte.
  uint64_t m_offset = 0;
};

// Accepts only samples of whole bytes, so any column starts on a byte boundary and one copy per
// line is enough.
class VEK_CropWidth8xNBitsEngine : public VEK_CropWidthEngine {
 public:
  using VEK_CropWidthEngine::VEK_CropWidthEngine;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst, uint64_t x,
                uint64_t width) override;
  bool process(const void* src_line, void* dst_line) override;
};

class VEK_CropWidth1BitEngine : public VEK_CropWidthEngine {
 public:
  using VEK_CropWidthEngine::VEK_CropWidthEngine;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst, uint64_t x,
                uint64_t width) override;
  uint8_t mask() const { return m_mask; }

 protected:
  // The default keeps the whole last byte, which is right when the cropped line ends on a byte
  // boundary; otherwise initiate() narrows it to the used high bits.
  uint8_t m_mask = 0xFF;
};

/// Cut on a byte boundary: whole bytes are copied.
class VEK_CropWidth1BitBSEngine : public VEK_CropWidth1BitEngine {
 public:
  using VEK_CropWidth1BitEngine::VEK_CropWidth1BitEngine;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst, uint64_t x,
                uint64_t width) override;
  bool process(const void* src_line, void* dst_line) override;
};

/// Cut inside a byte: every output byte is joined from two input bytes.
class VEK_CropWidth1BitISEngine : public VEK_CropWidth1BitEngine {
 public:
  using VEK_CropWidth1BitEngine::VEK_CropWidth1BitEngine;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst, uint64_t x,
                uint64_t width) override;
  bool process(const void* src_line, void* dst_line) override;
  uint8_t shift() const { return m_shift; }

 private:
  // Size of a source line, the limit for reading one byte ahead at its end.
  uint64_t m_in_bytes = 0;
  // From 1 to 7 once initiate() has succeeded; m_back is the rest up to 8.
  uint8_t m_shift = 0;
  uint8_t m_back = 0;
};

class VEK_Crop : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t x, uint64_t y, uint64_t width,
                             uint64_t height);
};

class VEK_CropHeight : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t y, uint64_t height);
};

class VEK_CropWidth : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t x, uint64_t width);
};

/// The operator of the one width-crop engine E; a null upstream is reported as \p text in
/// \p file.
template <class E>
class VEK_CropWidthWith : public VEK_EngineCreator {
 public:
  // Does not choose between engines as VEK_CropWidth::engine() does: input that does not suit E is
  // refused by the initiate() of E.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t x, uint64_t width) {
    if (upstream == nullptr) {
      m_manager->report(kStatusArgument, m_text, m_file, 52);
      return nullptr;
    }
    return make_engine<E>(upstream, x, width);
  }

 protected:
  VEK_CropWidthWith(VEK_Manager* manager, const char* text, const char* file)
      : VEK_EngineCreator(manager), m_text(text), m_file(file) {}

 private:
  // Only the pointers are kept, so both texts must outlive the operator; the derived classes pass
  // string literals.
  const char* m_text;
  const char* m_file;
};

class VEK_CropWidth8xNBits : public VEK_CropWidthWith<VEK_CropWidth8xNBitsEngine> {
 public:
  explicit VEK_CropWidth8xNBits(VEK_Manager* manager)
      : VEK_CropWidthWith(manager, "VEK_CropWidth8xNBits::engine()", "vek_cropwidth8xnbits") {}
};

class VEK_CropWidth1BitBS : public VEK_CropWidthWith<VEK_CropWidth1BitBSEngine> {
 public:
  explicit VEK_CropWidth1BitBS(VEK_Manager* manager)
      : VEK_CropWidthWith(manager, "VEK_CropWidth1BitBS::engine()", "vek_cropwidth1bitbs") {}
};

class VEK_CropWidth1BitIS : public VEK_CropWidthWith<VEK_CropWidth1BitISEngine> {
 public:
  explicit VEK_CropWidth1BitIS(VEK_Manager* manager)
      : VEK_CropWidthWith(manager, "VEK_CropWidth1BitIS::engine()", "vek_cropwidth1bitis") {}
};

}  // namespace vek
