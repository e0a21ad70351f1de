// vek/src/core/operation/source/vek_oppixels.h - the generic two-image operators and the
// operators that wire their engines
// Inputs travel as one engine vector in the order base, overlay, mask. VEK_OpPixels tests
// for an overlay that misses the base, cuts the overlay (and mask) to the base and picks a
// wiring operator by pixel type; the wiring operators make the engine's source buffers and
// register it.
#pragma once

#include <cstdint>

#include "core/operation/source/vek_oppixelsengine.h"
#include "vek/vek.h"
#include "vek/vek_operation.h"

namespace vek {

/// Base of the generic two-image operators.
class VEK_OpPixels : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The common entry. \returns the new pipe end, the base itself when the overlay misses
  /// it, or null after a report (0x80800000 when check_engines fails).
  virtual VEK_Engine* engine(VEK_Engine* base, VEK_Engine* overlay, VEK_Engine* mask, int64_t x,
                             int64_t y);
  /// Chooses the wiring operator for \p engines (offsets non-negative) and gives its result.
  virtual VEK_Engine* create_engine(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y) = 0;
  virtual bool check_engines(const VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y) = 0;
  /// Replaces the overlay by its part on the base and gives the offsets to use with it,
  /// both non-negative; false when a crop fails.
  virtual bool crop_overlay(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y, int64_t* out_x,
                            int64_t* out_y);
  /// The 5-argument form without mask.
  virtual VEK_Engine* engine(VEK_Engine* base, VEK_Engine* overlay, int64_t x, int64_t y);

 protected:
  /// Entries 0 to \p count - 1 present and with a header, and at least \p count of them.
  static bool have_inputs(const VEK_Vector<VEK_Engine*>& engines, uint64_t count);
};

template <class OPBin>
class VEK_OpPixelsUnMasked : public VEK_OpPixels {
 public:
  using VEK_OpPixels::engine;
  using VEK_OpPixels::VEK_OpPixels;
  /// By bits and data type of the base; a combination the kind does not take is 0x81000000.
  VEK_Engine* create_engine(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y) override;
  bool check_engines(const VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y) override;
};

template <class OPBin, class DataType>
class VEK_OpPixelsMasked : public VEK_OpPixels {
 public:
  using VEK_OpPixels::VEK_OpPixels;
  VEK_Engine* engine(VEK_Engine* base, VEK_Engine* overlay, VEK_Engine* mask, int64_t x,
                     int64_t y) override {
    return VEK_OpPixels::engine(base, overlay, mask, x, y);
  }
  /// Prepares the 1-bit mask to the overlay's sample size and channels (0x81000000 for a
  /// mask of more bits or an overlay of 64 bits), then wires the masked engine.
  VEK_Engine* create_engine(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y) override;
  bool check_engines(const VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y) override;
  /// The overlay's crop, then the mask cut at the same origin to the cropped overlay's size.
  bool crop_overlay(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y, int64_t* out_x,
                    int64_t* out_y) override;
};

/// Wiring: a source buffer on each input, a destination proxy, the engine, registration.
class VEK_OpPixelsWiring : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// \returns the registered engine or null (0x80800000 when check_engines fails).
  virtual VEK_Engine* engine(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y);
  /// A new initiated engine, or null (ended after a failed initiate).
  virtual VEK_Engine* make_engine(const VEK_Vector<const VEK_Header*>& headers,
                                  const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst,
                                  int64_t x, int64_t y) = 0;
  virtual bool check_engines(const VEK_Vector<VEK_Engine*>& engines) = 0;

 protected:
  VEK_OpPixelsWiring(VEK_Manager* manager, const char* text, const char* file, int32_t line)
      : VEK_EngineCreator(manager), m_text(text), m_file(file), m_line(line) {}

 private:
  const char* m_text;
  const char* m_file;
  int32_t m_line;
};

class VEK_OpPixels1 : public VEK_OpPixelsWiring {
 public:
  explicit VEK_OpPixels1(VEK_Manager* manager)
      : VEK_OpPixelsWiring(manager, "VEK_OpPixels1::engine()", "vek_oppixels1_templ", 58) {}
};

class VEK_OpPixels8xNBits : public VEK_OpPixelsWiring {
 public:
  explicit VEK_OpPixels8xNBits(VEK_Manager* manager)
      : VEK_OpPixelsWiring(manager, "VEK_OpPixels8xNBits::engine()", "vek_oppixels8xnbits_templ",
                           131) {}
};

/// The wiring operator of engine E under \p Wiring: exactly \p kInputs entries, each present
/// and with a header when \p kHeaders.
template <class Wiring, class E, uint64_t kInputs, bool kHeaders>
class VEK_OpPixelsWiringOf : public Wiring {
 public:
  using Wiring::Wiring;
  VEK_Engine* make_engine(const VEK_Vector<const VEK_Header*>& headers,
                          const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst, int64_t x,
                          int64_t y) override {
    E* engine = vek_new<E>(this->m_manager);
    if (engine == nullptr) return nullptr;
    if (!engine->initiate(headers, sources, dst, static_cast<uint64_t>(x),
                          static_cast<uint64_t>(y))) {
      engine->end();
      return nullptr;
    }
    engine->initiated = true;
    return engine;
  }
  bool check_engines(const VEK_Vector<VEK_Engine*>& engines) override {
    if (engines.size() != kInputs) return false;
    if constexpr (kHeaders) {
      for (VEK_Engine* e : engines)
        if (e == nullptr || e->header() == nullptr) return false;
    }
    return true;
  }
};

template <class OPBin>
class VEK_OpPixels1UnMasked
    : public VEK_OpPixelsWiringOf<VEK_OpPixels1, VEK_OpPixels1UnMaskedEngine<OPBin>, 2, false> {
 public:
  using VEK_OpPixelsWiringOf<VEK_OpPixels1, VEK_OpPixels1UnMaskedEngine<OPBin>, 2,
                             false>::VEK_OpPixelsWiringOf;
};

template <class OPBin>
class VEK_OpPixels1Masked
    : public VEK_OpPixelsWiringOf<VEK_OpPixels1, VEK_OpPixels1MaskedEngine<OPBin>, 3, false> {
 public:
  using VEK_OpPixelsWiringOf<VEK_OpPixels1, VEK_OpPixels1MaskedEngine<OPBin>, 3,
                             false>::VEK_OpPixelsWiringOf;
};

template <class OPBin, class DataType>
class VEK_OpPixels8xNBitsUnMasked
    : public VEK_OpPixelsWiringOf<VEK_OpPixels8xNBits,
                                  VEK_OpPixels8xNBitsUnMaskedEngine<OPBin, DataType>, 2, true> {
 public:
  using VEK_OpPixelsWiringOf<VEK_OpPixels8xNBits,
                             VEK_OpPixels8xNBitsUnMaskedEngine<OPBin, DataType>, 2,
                             true>::VEK_OpPixelsWiringOf;
};

template <class OPBin, class DataType>
class VEK_OpPixels8xNBitsMasked
    : public VEK_OpPixelsWiringOf<VEK_OpPixels8xNBits,
                                  VEK_OpPixels8xNBitsMaskedEngine<OPBin, DataType>, 3, true> {
 public:
  using VEK_OpPixelsWiringOf<VEK_OpPixels8xNBits, VEK_OpPixels8xNBitsMaskedEngine<OPBin, DataType>,
                             3, true>::VEK_OpPixelsWiringOf;
};

}  // namespace vek
