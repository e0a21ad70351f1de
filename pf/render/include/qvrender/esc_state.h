// pf/render/include/qvrender/esc_state.h - the private escapes' state in the render record
// Filled by the escape handlers (qvrender/esc_private.h), read by the job start and the
// page sequencing; set up at enable time and at the start of each document.
#pragma once

#include "win/types.h"

namespace Qvpf {

/// A layout value of EscLayoutState left as the job has it.
inline constexpr SHORT kEscKeepSigned = -1;
inline constexpr WORD kEscKeep = 0xFFFF;

struct EscLayoutState {
  DWORD gateOpen = 0;  ///< 1 open, 0 closed
  /// Protocol version the private escapes are checked against (0x2000000-0x2010000).
  DWORD escapeVersion = 0;
  /// 0 hides the duplex and N-up capability bits of PESC_LAYOUT's support entry.
  DWORD layoutCapability = 0;
  /// 0 refuses PESC_SET_PAGE_COLORMODE.
  DWORD pageColourSwitch = 0;

  WORD bltTransferCounter = 0;  ///< last transfer id given out, 1-16383
  WORD bltTransferId = 0;       ///< the direct-blit transfer in progress, 0 when none
  DWORD bltExpected = 0;        ///< total bytes announced for it
  DWORD bltReceived = 0;        ///< bytes received so far

  SHORT layoutNup = kEscKeepSigned;             ///< item 295
  SHORT layoutImageOrder = kEscKeepSigned;      ///< item 264
  SHORT layoutNupOrientation = kEscKeepSigned;  ///< item 294
  WORD layoutSpecial = kEscKeep;                ///< item 321
  WORD layoutPoster = kEscKeep;                 ///< item 296
  WORD layoutDuplex = kEscKeep;                 ///< item 16: 1 simplex, 2 long, 3 short edge
  WORD pageColourCode = kEscKeep;               ///< stored by PESC_SET_PAGE_COLORMODE
  DWORD colourOverride = 0;                     ///< 1 after code 4609
  DWORD layoutApplied = 0;                      ///< 1 once the layout values were applied

  /// Item values before EscApplyLayoutSettings replaced them.
  WORD savedNup = 0, savedImageOrder = 0, savedNupOrientation = 0, savedSpecial = 0,
       savedPoster = 0, savedDuplex = 0, savedColour = 0;

  /// The direct image being written: BeginImage and ReadImage are out, \c imageOwed
  /// bytes of its data are still due, \c imageRotation turned the page for it.
  DWORD imageOpen = 0;
  DWORD imageOwed = 0;
  LONG imageRotation = 0;
  /// Set while the direct blit prepares its own page, so that the preparation does not
  /// close the image the blit continues.
  DWORD inDirectBlt = 0;
};

/// The initial values: the gate closed, no direct-blit transfer or image, every layout
/// value and the page colour code kept, the colour override off. The protocol version,
/// the two support switches and the transfer counter stay.
inline void EscResetLayoutState(EscLayoutState& s) {
  s.gateOpen = 0;
  s.bltTransferId = 0;
  s.bltExpected = s.bltReceived = 0;
  s.layoutNup = s.layoutImageOrder = s.layoutNupOrientation = kEscKeepSigned;
  s.layoutSpecial = s.layoutPoster = s.layoutDuplex = kEscKeep;
  s.pageColourCode = kEscKeep;
  s.colourOverride = 0;
  s.layoutApplied = 0;
  s.imageOpen = s.imageOwed = 0;
  s.imageRotation = 0;
  s.inDirectBlt = 0;
}

}  // namespace Qvpf
