// The floor of one pass over a file: its line ends (LF bytes) counted and
// nothing else, as fast as this machine reads. The benchmark times the
// program against this and checks the count against `wc -l`.
//
//   vornex_floor FILE [read|mmap]
//
// read: 1 MiB at a time into one buffer; mmap: the whole file mapped with
// sequential advice. The count goes to standard output.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FLOOR_HAVE_AVX2 1
#endif

namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 20;

uint64_t CountPortable(const char* p, std::size_t n) {
  uint64_t count = 0;
  for (std::size_t i = 0; i < n; ++i) count += p[i] == '\n';
  return count;
}

#if FLOOR_HAVE_AVX2
__attribute__((target("avx2,popcnt"))) uint64_t CountAvx2(const char* p, std::size_t n) {
  const __m256i lf = _mm256_set1_epi8('\n');
  uint64_t count = 0;
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
    const uint64_t mask = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)))} |
                          uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)))}
                              << 32;
    count += static_cast<uint64_t>(__builtin_popcountll(mask));
  }
  return count + CountPortable(p + i, n - i);
}
#endif

uint64_t Count(const char* p, std::size_t n) {
#if FLOOR_HAVE_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  if (avx2) return CountAvx2(p, n);
#endif
  return CountPortable(p, n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FILE [read|mmap]\n", argv[0]);
    return 2;
  }
  const bool use_mmap = argc == 3 && std::strcmp(argv[2], "mmap") == 0;
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  uint64_t count = 0;
  if (use_mmap) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      std::perror(argv[1]);
      return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size != 0) {
      void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map == MAP_FAILED) {
        std::perror("mmap");
        return 1;
      }
      madvise(map, size, MADV_SEQUENTIAL);
      count = Count(static_cast<const char*>(map), size);
      munmap(map, size);
    }
  } else {
    // On a page boundary, as the page cache's pages are: a copy to an address
    // 16 bytes off a page runs at a third of the speed here.
    std::unique_ptr<char, decltype(&std::free)> buffer(
        static_cast<char*>(std::aligned_alloc(4096, kReadBytes)), &std::free);
    if (buffer == nullptr) {
      std::perror("aligned_alloc");
      return 1;
    }
    for (;;) {
      const ssize_t got = read(fd, buffer.get(), kReadBytes);
      if (got < 0) {
        std::perror("read");
        return 1;
      }
      if (got == 0) break;
      count += Count(buffer.get(), static_cast<std::size_t>(got));
    }
  }
  close(fd);
  std::printf("%llu\n", static_cast<unsigned long long>(count));
  return 0;
}
