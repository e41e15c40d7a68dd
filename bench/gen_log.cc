// Writes a synthetic mailer log for the benchmarks.
//
//   vornex_gen_log OUTPUT SIZE_BYTES [SEED [busy]]
//
// SIZE may end in K, M or G (powers of 1024). The log covers many days from
// 01/01 on, stepping through a calendar of 365 days that wraps at 31/12, and
// holds what an operator's log holds: incoming and outgoing mail sessions with
// their handshake, password and summary lines, failed calls, terminal calls
// ("Human caller." ... "Returned to T-Mail"), external programs that also
// return to the mailer, empty and short lines and now and then a line longer
// than 255 characters. Lines end with CR LF and average about 50 bytes. The
// file is at most SIZE bytes and ends at a line end.
//
// busy makes the log of a node with many links, shaped as one measured on a
// node: at 1 GiB about 22.8 million lines (47 bytes a line), the middle day
// about 69,000 lines, 5,700 sessions and 1,800 links; the figures of the log
// go to standard error.
//
// The output depends only on SIZE, SEED (default 1) and the shape: the generator uses its
// own integer PRNG and no floating point. On success the program prints one
// line, a day dd/mm of the log that has mail sessions, for use with -T.
//
// gen_log_generator.h declares the generator, gen_log_tables.h holds its
// random numbers and name tables.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gen_log_generator.h"

namespace {

bool ParseSize(const char* text, uint64_t& size) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (end == text || errno != 0 || *text == '-') return false;
  unsigned shift = 0;
  switch (*end) {
    case '\0': break;
    case 'k': case 'K': shift = 10; ++end; break;
    case 'm': case 'M': shift = 20; ++end; break;
    case 'g': case 'G': shift = 30; ++end; break;
    default: return false;
  }
  if (*end != '\0' || v > (~0ULL >> shift)) return false;
  size = static_cast<uint64_t>(v) << shift;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t size = 0;
  uint64_t seed = 1;
  bool busy = argc == 5 && std::strcmp(argv[4], "busy") == 0;
  bool ok = argc == 3 || argc == 4 || busy;
  if (ok) ok = ParseSize(argv[2], size);
  if (ok && argc >= 4) {
    char* end = nullptr;
    errno = 0;
    seed = std::strtoull(argv[3], &end, 10);
    ok = end != argv[3] && *end == '\0' && errno == 0 && argv[3][0] != '-';
  }
  if (!ok) {
    std::fprintf(stderr, "usage: %s OUTPUT SIZE_BYTES[K|M|G] [SEED [busy]]\n", argv[0]);
    return 2;
  }
  if (size < 4096) {
    std::fprintf(stderr, "%s: SIZE must be at least 4096 bytes\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], argv[1], std::strerror(errno));
    return 1;
  }
  gen_log::Generator gen(out, size, seed, busy);
  bool written = gen.Run();
  if (std::fclose(out) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  if (gen.SummariesOnMiddleDay() == 0) {
    std::fprintf(stderr, "%s: no mail session on the middle day\n", argv[0]);
    return 1;
  }
  if (busy) {
    std::fprintf(stderr, "%llu lines; day %s: %llu lines, %llu sessions, %llu links\n",
                 static_cast<unsigned long long>(gen.Lines()), gen.DateText(gen.MiddleDay()).c_str(),
                 static_cast<unsigned long long>(gen.LinesOnMiddleDay()),
                 static_cast<unsigned long long>(gen.SummariesOnMiddleDay()),
                 static_cast<unsigned long long>(gen.LinksOnMiddleDay()));
  }
  std::printf("%s\n", gen.DateText(gen.MiddleDay()).c_str());
  return 0;
}
