// pf/framework/include/qvpf/scrambler.h - text scrambler: XOR with the scramble key, Base64
// Secret settings (PINs, job and accounting passwords) are kept and sent in a printable
// form: the bytes XORed with a repeating four-byte key, then Base64 (RFC 4648 alphabet,
// "=" fill, no line breaks). Both printer plug-ins link this one implementation.
//
// The key is the build setting QV_SCRAMBLE_KEY (see pf/framework/CMakeLists.txt); the
// device that reads the job stream must be given the same value. The routines hold it as
// a constant. Neither the scrambled nor the clear form of a secret may be logged.
//
// Every routine works on caller-owned buffers, allocates nothing, keeps no state and never
// writes a terminating zero. Results: 0 success, -1 a null pointer, -2 a length or
// capacity below 1, -3 the output does not fit; the checks run in that order. On -1 and
// -2 nothing is written and *outLen is left as it was.
#pragma once

#include "win/types.h"

namespace Qvpf {

/// XORs \p len bytes of \p in with the scramble key, cyclically from its first byte, into
/// \p out; scrambling the result again gives \p in back. Whole groups of four are written
/// while they fit: on -3 the groups written so far stay and \p *outLen counts exactly them.
int XorScramble(const BYTE* in, int32_t len, BYTE* out, int32_t* outLen, int32_t capacity);

/// Base64 text of \p len bytes: 4 x ceil(len / 3) characters. \p capacity must leave room
/// for the terminator that callers append (one byte more), else -3 with nothing written.
int Base64Encode(const BYTE* in, int32_t len, BYTE* out, int32_t* outLen, int32_t capacity);

/// Decodes the first \p len bytes of Base64 \p text, skipping white space anywhere
/// (IsBase64Space); a zero byte before them ends the text too, nothing past them is read. "=" ends
/// the data in the third or fourth place of a group; a final group of two characters yields
/// nothing, of three one byte. Characters outside the alphabet are not rejected (they decode as
/// 255). \p capacity must hold three bytes per group of four that \p len allows, else -3 with
/// nothing written.
int Base64Decode(const BYTE* text, int32_t len, BYTE* out, int32_t* outLen, int32_t capacity);

/// True for the white space the decoder skips: codes 9 to 13 and 32.
bool IsBase64Space(int c);

}  // namespace Qvpf
