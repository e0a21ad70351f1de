// pf/render/src/output/spool_write.cpp - appending stream bytes to the recording file
// The bytes of a recorded page go to the end of the spool file, wherever reading left
// its position.

#include "qvrender/rm_output.h"

int SpoolWrite(Qvpf::OutputStream* stream, DWORD count, const void* bytes) {
  if (stream == nullptr) return -1;
  Qvpf::SpoolFile* spool = &stream->spool;
  if (SpoolFileGetSize(spool) < 0) return -1;
  if (spool->position != spool->sizeReached &&
      SpoolFileSeek(spool, static_cast<LONG>(spool->sizeReached)) < 0)
    return -1;
  return SpoolFileWrite(spool, bytes, count) == static_cast<int>(count) ? 0 : -1;
}
