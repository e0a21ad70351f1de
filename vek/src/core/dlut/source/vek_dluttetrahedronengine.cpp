// vek/src/core/dlut/source/vek_dluttetrahedronengine.cpp - the two tetrahedral engine instances
#include "core/dlut/source/vek_dluttetrahedronengine_templ.h"

namespace vek {

template class VEK_DLutTetrahedronEngine<unsigned char, unsigned int>;
template class VEK_DLutTetrahedronEngine<unsigned short int, double>;

}  // namespace vek
