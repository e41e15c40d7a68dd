// The log generator's random numbers, sizes and the names it draws from:
// mailers, sysops, places, nets, connect strings and file names.
#ifndef VORNEX_BENCH_GEN_LOG_TABLES_H_
#define VORNEX_BENCH_GEN_LOG_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace gen_log {

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A value in [0, n); n > 0.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) % n); }
  // A value in [lo, hi].
  uint32_t Range(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
  // True with probability 1 in n.
  bool OneIn(uint32_t n) { return Below(n) == 0; }
  // True with probability percent / 100.
  bool Percent(uint32_t percent) { return Below(100) < percent; }

 private:
  uint64_t state_;
};

inline constexpr unsigned kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline constexpr uint64_t kMaxDays = 420;        // a year and two months
inline constexpr uint64_t kMinDayBytes = 4096;   // a short log has fewer days, none smaller
inline constexpr uint32_t kSecondsPerDay = 86400;
// Part of every day given to the time on line of terminal calls; the rest of
// the day is spread over the lines by their bytes.
inline constexpr uint32_t kTerminalAllowance = 30000;
inline constexpr size_t kBufferBytes = size_t{16} << 20;
inline constexpr size_t kLineReserve = 4096;
// The busy log: its links, and its middle day's share of the log's bytes in
// millionths.
inline constexpr uint32_t kBusyLinks = 1900;
inline constexpr uint64_t kBusyDayShare = 3770;     // more than the longest line

inline constexpr const char* kMailers[] = {
    "Kestrel/2.60/DOS", "Kestrel/2.50/DOS", "Quill/1.12/DOS",  "Quill/1.10/DOS",
    "Harrier/0.99b/DOS", "Harrier/0.98/DOS", "Vesta/1.31/OS2",  "Vesta/1.40/DOS",
    "Tallow/3.00/OS2",  "Tallow/2.95/DOS",  "Ferret/1.0/Linux", "Osprey 2.11/Win32"};
inline constexpr const char* kFirstNames[] = {
    "Pavel", "Andrei", "Igor",  "Sergei", "Mykola", "Olga",
    "Bob",   "Dmitri", "Alexei", "Viktor", "Yuri",  "Natalia",
    "Oleg",  "Boris",  "Elena", "Mark",   "J\x81rgen", "Anna"};
inline constexpr const char* kLastNames[] = {
    "Orlov",  "Sokolov", "Belov",   "Volkov",   "Shevchenko",
    "Kuznetsova", "Miller", "Lebedev", "Morozov", "Novik",
    "Pavlov", "Maier",   "Smirnov", "Popov",    "Fedorov",
    "Kovalenko", "Petrov", "M\x94ller"};
inline constexpr const char* kPlaces[] = {
    "Moscow, Russia",     "Zelenograd, Russia", "Khimki, Russia",
    "Kiev, Ukraine",      "St. Petersburg, Russia",
    "Minsk, Belarus",     "Bochum, Germany",   "Dallas, TX",
    "Novosibirsk, Russia", "Kharkov, Ukraine", "Riga, Latvia",
    "Tallinn, Estonia",   "Z\x81rich, Switzerland"};
inline constexpr unsigned kNets[] = {5020, 5020, 5020, 5020, 5030, 5030, 463, 450, 2448, 5000,
                                     5010, 5015, 5022, 5054, 4641, 461, 467, 490, 5100, 2410};

struct Connect {
  const char* text;
  uint32_t cps;
};
inline constexpr Connect kConnects[] = {
    {"CONNECT 33600/ARQ/V34/LAPM/V42BIS", 3300}, {"CONNECT 31200/ARQ/V34/LAPM/V42BIS", 3100},
    {"CONNECT 28800/ARQ/V34/LAPM/V42BIS", 2900}, {"CONNECT 26400/ARQ/V34/LAPM/V42BIS", 2600},
    {"CONNECT 19200/ARQ/VFC/LAPM/V42BIS", 1900}, {"CONNECT 16800/ARQ/V32/LAPM/V42BIS", 1650},
    {"CONNECT 14400/ARQ/V32/LAPM/V42BIS", 1600}, {"CONNECT 9600/ARQ/V32/LAPM", 1000},
    {"CONNECT 2400/ARQ", 240}};
inline constexpr const char* kBundleExt[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
inline constexpr const char* kTicFiles[] = {"NODEDIFF.A74", "NODEDIFF.Z74", "PNT5020.ZIP",
                                            "SEGM5020.ARJ", "FILES.ZIP",    "ALLFILES.RAR",
                                            "NLIST.ZIP"};

enum class Password { kProtected, kMissing, kWrong, kNone };

struct Link {
  std::string address;   // zone:net/node[.point], as the handshake names it
  std::string summary;   // as the summary line writes it
  std::string phone;
  uint32_t mailer;
  uint32_t first_name;
  uint32_t last_name;
  uint32_t place;
  uint32_t fastest;      // index of the fastest connect the link reaches
  Password password;
  bool hydra;
  bool unlisted;
  bool counts_files;     // its summaries also tell the number of files
};

template <typename T, size_t N>
constexpr uint32_t Count(const T (&)[N]) {
  return static_cast<uint32_t>(N);
}

}  // namespace gen_log

#endif  // VORNEX_BENCH_GEN_LOG_TABLES_H_
