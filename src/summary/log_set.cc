// Implementation details: a log compressed with gzip is known by its first
// two bytes, 1F 8B, not by its name, and inflated as a stream (zlib), member
// after member, into the reader's buffer: memory does not grow with what it
// unpacks to. The bytes of each log are handed on up to a code 26 (which is
// kept from the reader, as it would end the whole set); where a log ends
// without a line end, one is handed on after it.
#include "summary/log_set.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace vornex {

struct LogMember {
  InputFile file;
  std::string name;
  int64_t modified = 0;
  bool standard_input = false;
  // What was read ahead of the stream's start, to tell gzip from plain text.
  std::array<unsigned char, 2> head{};
  std::size_t head_size = 0, head_given = 0;
  bool gzip = false;
  z_stream z{};
  bool z_open = false;
  bool z_member_ended = false;  // the last member ended; more input may begin another
  std::array<unsigned char, 1 << 16> compressed{};
  bool drained = false;  // the file has nothing more
  bool ended = false;    // the log is done (its end, or a code 26)
  char last = '\n';      // the last byte handed on
  bool line_end_due = false;
};

LogSet::LogSet() = default;
LogSet::~LogSet() { CloseLogSet(*this); }

namespace {

[[noreturn]] void BadGzip(const LogMember& m, const std::string& why) {
  std::fprintf(stderr, "vornex-summary: %s: %s\n", m.name.c_str(), why.c_str());
  std::exit(2);
}

// Raw bytes of the file, the ones read ahead first.
std::size_t ReadRaw(LogMember& m, unsigned char* into, std::size_t capacity) {
  if (m.head_given < m.head_size) {
    std::size_t n = std::min(capacity, m.head_size - m.head_given);
    std::memcpy(into, m.head.data() + m.head_given, n);
    m.head_given += n;
    return n;
  }
  if (m.drained) return 0;
  std::size_t n = ReadInput(m.file, reinterpret_cast<char*>(into), capacity);
  if (n == 0) m.drained = true;
  return n;
}

void Begin(LogMember& m) {
  while (m.head_size < m.head.size()) {
    std::size_t n =
        ReadInput(m.file, reinterpret_cast<char*>(m.head.data() + m.head_size), m.head.size() - m.head_size);
    if (n == 0) break;
    m.head_size += n;
  }
  m.gzip = m.head_size == 2 && m.head[0] == 0x1F && m.head[1] == 0x8B;
  if (!m.gzip) return;
  if (inflateInit2(&m.z, 15 + 16) != Z_OK) BadGzip(m, "no memory to unpack it");
  m.z_open = true;
}

// Unpacked bytes of a gzip log; 0 at its end. Several members are one log.
std::size_t Inflate(LogMember& m, char* into, std::size_t capacity) {
  const auto room = static_cast<uInt>(std::min<std::size_t>(capacity, std::size_t{1} << 30));
  m.z.next_out = reinterpret_cast<Bytef*>(into);
  m.z.avail_out = room;
  while (m.z.avail_out == room) {
    if (m.z.avail_in == 0) {
      m.z.next_in = m.compressed.data();
      m.z.avail_in = static_cast<uInt>(ReadRaw(m, m.compressed.data(), m.compressed.size()));
      if (m.z.avail_in == 0) {
        if (!m.z_member_ended) BadGzip(m, "the gzip stream is cut off before its end");
        return 0;
      }
    }
    if (m.z_member_ended) {
      // Another member after the last: read on, as gzip -d does.
      if (inflateReset(&m.z) != Z_OK) BadGzip(m, "the gzip stream cannot be read on");
      m.z_member_ended = false;
    }
    const int result = inflate(&m.z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      m.z_member_ended = true;
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      BadGzip(m,
              std::string("corrupt gzip data (") + (m.z.msg != nullptr ? m.z.msg : "no reason given") + ")");
    }
  }
  return room - m.z.avail_out;
}

std::size_t ReadMember(LogMember& m, char* into, std::size_t capacity) {
  if (m.ended) return 0;
  std::size_t n =
      m.gzip ? Inflate(m, into, capacity) : ReadRaw(m, reinterpret_cast<unsigned char*>(into), capacity);
  if (const void* stop = std::memchr(into, 26, n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(stop) - into);
    m.ended = true;
  }
  if (n == 0) m.ended = true;
  if (n > 0) m.last = into[n - 1];
  return n;
}

std::size_t ReadSet(void* context, char* into, std::size_t capacity) {
  LogSet& set = *static_cast<LogSet*>(context);
  while (set.at < set.members.size()) {
    LogMember& m = *set.members[set.at];
    if (m.line_end_due) {
      // The line end the log lacked, before the next log begins.
      m.line_end_due = false;
      ++set.at;
      into[0] = '\r';
      if (capacity == 1) return 1;
      into[1] = '\n';
      return 2;
    }
    const bool was_ended = m.ended;
    std::size_t n = ReadMember(m, into, capacity);
    if (n > 0) return n;
    if (!was_ended && m.last != '\n' && m.last != '\r' && set.at + 1 < set.members.size()) {
      m.line_end_due = true;
      continue;
    }
    ++set.at;
  }
  return 0;
}

}  // namespace

bool OpenLogSet(LogSet& set, const std::vector<std::string>& names, std::string& error) {
  const bool default_log = names.empty();
  const std::vector<std::string> wanted = default_log ? std::vector<std::string>{"T-MAIL.LOG"} : names;
  for (const std::string& name : wanted) {
    auto m = std::make_unique<LogMember>();
    std::string why;
    if (!OpenHostInput(m->file, name, default_log, &why)) {
      error = m->file.name + ": " + why;
      return false;
    }
    m->name = m->file.name;
    m->standard_input = name == "-";
    m->modified = InputModified(m->file);
    Begin(*m);
    set.members.push_back(std::move(m));
  }
  std::stable_sort(set.members.begin(), set.members.end(), [](const auto& a, const auto& b) {
    if (a->standard_input != b->standard_input) return b->standard_input;
    if (a->modified != b->modified) return a->modified < b->modified;
    return a->name < b->name;
  });
  for (const auto& m : set.members) set.names += (set.names.empty() ? "" : ", ") + m->name;
  return true;
}

LogSource SourceOf(LogSet& set) { return LogSource{ReadSet, &set}; }

void CloseLogSet(LogSet& set) {
  for (auto& m : set.members) {
    if (m->z_open) inflateEnd(&m->z);
    m->z_open = false;
    CloseInput(m->file);
  }
  set.members.clear();
}

}  // namespace vornex
