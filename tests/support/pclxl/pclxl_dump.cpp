// tests/support/pclxl/pclxl_dump.cpp - prints a PCL XL job or operator sequence
// Usage: pclxl_dump [file]   (standard input without a file). A stream that starts with
// a job ticket, PJL or the stream header line is read as a job, anything else as bare
// operators. The exit code is 1 when the stream is refused.

#include "pclxl_decoder.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  std::FILE* in = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
  if (in == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  if (in != stdin) std::fclose(in);
  const bool job =
      !bytes.empty() && (bytes[0] == 0x1B || bytes[0] == '@' || bytes[0] == ')' || bytes[0] == '<');
  const pclxl::Result r = job ? pclxl::decodeJob(bytes) : pclxl::decodeOperators(bytes);
  if (!r.stream.ticket.empty()) std::printf("TICKET:\n%s\n", r.stream.ticket.c_str());
  if (!r.stream.pjl.empty()) std::printf("PJL:\n%s", r.stream.pjl.c_str());
  if (!r.stream.header.empty()) std::printf("header: %s\n", r.stream.header.c_str());
  for (const auto& e : r.stream.elements)
    std::printf("%08zx %s\n", e.offset, pclxl::listing(e).c_str());
  if (!r.stream.trailer.empty()) std::printf("trailer: %zu bytes\n", r.stream.trailer.size());
  if (!r.ok) {
    std::printf("refused at %zu: %s\n", r.errorOffset, r.error.c_str());
    return 1;
  }
  return 0;
}
