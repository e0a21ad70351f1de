// pf/framework/src/neighbour/fontsubstitute.cpp - font substitution object
#include "qvpf/fontsubstitute.h"

namespace Qvpf {

std::unique_ptr<CFontSubstitute> CFontSubstitute::Create(IDataMgr* dm, HANDLE printer) {
  if (dm == nullptr) return nullptr;
  return std::make_unique<CFontSubstitute>(dm, printer);
}

}  // namespace Qvpf
