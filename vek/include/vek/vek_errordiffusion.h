// vek/include/vek/vek_errordiffusion.h - binarisation by error diffusion
// VEK_ErrorDiffusion picks the kernel by its type argument (VEK_ErrorDiffusionKernel);
// VEK_ErrorDiffusionType1..3 build the constant or the weighted engine of one kernel for
// 8- or 16-bit one-channel gray input. The output is 1 bit a pixel, the same size.
#pragma once

#include <cstdint>

#include "vek/vek_container.h"
#include "vek/vek_engine.h"
#include "vek/vek_errordiffusionline.h"

namespace vek {

/// Dispatches to the operator of one kernel type.
class VEK_ErrorDiffusion : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// The weighted engine of kernel \p type (0, 1, 2: types 1, 2, 3). A 1-bit one-channel
  /// upstream is returned unchanged; another type gives null without a report.
  virtual VEK_Engine* engine(VEK_Engine* upstream, int32_t type,
                             const VEK_Vector<unsigned char>& weights);
  /// The same with the constant engine.
  virtual VEK_Engine* engine(VEK_Engine* upstream, int32_t type);

 private:
  VEK_Engine* dispatch(VEK_Engine* upstream, int32_t type, const VEK_Vector<unsigned char>* weights,
                       int32_t line);
};

/// Shared steps of the three kernel operators.
class VEK_ErrorDiffusionTypeOperator : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// The weighted engine: at least as many weights as the kernel has neighbours (4, 12, 9),
  /// summing to at most 256.
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_Vector<unsigned char>& weights) = 0;
  /// The constant engine.
  virtual VEK_Engine* engine(VEK_Engine* upstream) = 0;

 protected:
  template <int Type>
  VEK_Engine* make(VEK_Engine* upstream, const VEK_Vector<unsigned char>* weights);
};

/// Floyd-Steinberg kernel.
class VEK_ErrorDiffusionType1 : public VEK_ErrorDiffusionTypeOperator {
 public:
  using VEK_ErrorDiffusionTypeOperator::VEK_ErrorDiffusionTypeOperator;
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_Vector<unsigned char>& weights) override;
  VEK_Engine* engine(VEK_Engine* upstream) override;
};

/// Jarvis-Judice-Ninke kernel.
class VEK_ErrorDiffusionType2 : public VEK_ErrorDiffusionTypeOperator {
 public:
  using VEK_ErrorDiffusionTypeOperator::VEK_ErrorDiffusionTypeOperator;
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_Vector<unsigned char>& weights) override;
  VEK_Engine* engine(VEK_Engine* upstream) override;
};

/// Shiau-Fan kernel.
class VEK_ErrorDiffusionType3 : public VEK_ErrorDiffusionTypeOperator {
 public:
  using VEK_ErrorDiffusionTypeOperator::VEK_ErrorDiffusionTypeOperator;
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_Vector<unsigned char>& weights) override;
  VEK_Engine* engine(VEK_Engine* upstream) override;
};

/// Base of the error-diffusion engines: the copied weights and the line width.
class VEK_ErrorDiffusionEngine : public VEK_ProcessLineToLineEngine {
 public:
  explicit VEK_ErrorDiffusionEngine(VEK_Manager* manager)
      : VEK_ProcessLineToLineEngine(manager), weights(manager) {}
  /// Line-to-line initiate, then the input checks (8 or 16 bits, one channel, unsigned,
  /// no palette); the output becomes 1 bit a sample, one line a destination block.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  /// The weighted engines' initiate; the base's is the three-argument one.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_Vector<unsigned char>& weights);

 protected:
  VEK_Vector<unsigned char> weights;
  uint64_t width = 0;
};

/// One error-diffusion engine: kernel \p Type (1, 2, 3), constant or \p Weighted, over
/// samples \p T. Its error lines are taken at initiate and rotated after every line.
template <class T, int Type, bool Weighted>
class VEK_ErrorDiffusionKernelEngine final : public VEK_ErrorDiffusionEngine {
 public:
  static constexpr int kLines = Type == 2 ? 3 : 2;
  static constexpr uint64_t kMargin = Type;
  static constexpr int kNeighbours = Type == 1 ? 4 : Type == 2 ? 12 : Weighted ? 9 : 5;

  using VEK_ErrorDiffusionEngine::VEK_ErrorDiffusionEngine;
  ~VEK_ErrorDiffusionKernelEngine() override { free_lines(); }
  bool finish() override;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                const VEK_Vector<unsigned char>& weights) override;
  bool process(const void* src_line, void* dst_line) override;

 private:
  bool take_lines();
  void free_lines();

  int32_t* m_lines[3] = {};
  VEK_ErrorDiffusionTaps<kNeighbours> m_kernel{};
};

template <class T>
using VEK_ErrorDiffusionConstType1Engine = VEK_ErrorDiffusionKernelEngine<T, 1, false>;
template <class T>
using VEK_ErrorDiffusionConstType2Engine = VEK_ErrorDiffusionKernelEngine<T, 2, false>;
template <class T>
using VEK_ErrorDiffusionConstType3Engine = VEK_ErrorDiffusionKernelEngine<T, 3, false>;
template <class T>
using VEK_ErrorDiffusionType1Engine = VEK_ErrorDiffusionKernelEngine<T, 1, true>;
template <class T>
using VEK_ErrorDiffusionType2Engine = VEK_ErrorDiffusionKernelEngine<T, 2, true>;
template <class T>
using VEK_ErrorDiffusionType3Engine = VEK_ErrorDiffusionKernelEngine<T, 3, true>;

}  // namespace vek
