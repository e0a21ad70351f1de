// wia/password/src/blowfish_tables.h - initial P-array and S-boxes of Blowfish
#pragma once

#include <cstdint>

extern const uint32_t kBlowfishInitialP[18];
extern const uint32_t kBlowfishInitialS[4][256];
