// Implementation details: each option is declared once, in kOptions, with
// its help text and what its value does; the usage text is made from the
// table. The forms are GNU's: "--name value", "--name=value", "-o value",
// "-ovalue", and "--" before a log whose name begins with "-". (getopt_long
// would add abbreviations of long names and its own messages, and keeps its
// state in globals that a second reading must reset, differently on glibc and
// mingw; the forms above are all the program takes.)
#include "summary/options.h"

#include <cstddef>

namespace vornex {

namespace {

// What one pass over the arguments carries from option to option. The options are the caller's
// own, held by reference, so each value lands there at once and stays there even when a later
// argument fails. The other two fields serve only CheckTogether, which runs when the pass is over.
struct Reading {
  SummaryOptions& options;
  int period_options = 0;
  bool to_given = false;
};

using Apply = bool (*)(Reading& r, const std::string& value, std::string& error);

// One row of kOptions. A null value also means that the option takes none: ReadOption then refuses
// "--utf8=1". A null help keeps the row out of the usage list, though the option still works.
struct Option {
  const char* name;   // "--days"
  char short_name;    // 'o', or 0
  const char* value;  // what its value is called in the help; nullptr for none
  const char* help;
  Apply apply;
  const char* group = nullptr;  // a heading the option begins
};

// Reads a number for the options that take one; the error quotes the text as typed and names the
// option.
bool Number(const std::string& value, const char* name, int32_t& number, std::string& error) {
  if (ReadDigits(value, 6, number)) return true;
  error = std::string("bad number '") + value + "' for " + name;
  return false;
}

// An option that names the period: one of them may be given.
PeriodRequest& PeriodOf(Reading& r, PeriodKind kind) {
  // Uses are counted, not kinds compared, so "--days 3 --days 5" is refused by CheckTogether just
  // as "--days 3 --year 1999" is.
  ++r.period_options;
  r.options.period.kind = kind;
  return r.options.period;
}

bool Days(Reading& r, const std::string& value, std::string& error) {
  // PeriodOf runs before the number is read, so the use is counted and the kind set first; the
  // number then goes straight into the caller's period.
  return Number(value, "--days", PeriodOf(r, PeriodKind::kDays).days, error);
}

// The text is kept as typed; nothing in this reading checks its form, so a malformed month does
// not fail here.
bool Month(Reading& r, const std::string& value, std::string& /*error*/) {
  PeriodOf(r, PeriodKind::kMonth).month = value;
  return true;
}

bool Year(Reading& r, const std::string& value, std::string& error) {
  return Number(value, "--year", PeriodOf(r, PeriodKind::kYear).year, error);
}

bool From(Reading& r, const std::string& value, std::string& /*error*/) {
  PeriodOf(r, PeriodKind::kRange).from = value;
  return true;
}

// Does not go through PeriodOf: "--from A --to B" must count as one period. Whether a --from came
// with it is left to CheckTogether, so the two may stand in either order.
bool To(Reading& r, const std::string& value, std::string& error) {
  r.to_given = true;
  r.options.period.to = value;
  if (!value.empty()) return true;
  error = "bad date '' for --to (dd/mm)";
  return false;
}

// Not counted as a period, so it can be combined with any one of them.
bool Today(Reading& r, const std::string& /*value*/, std::string& /*error*/) {
  r.options.period.today = true;
  return true;
}

bool Format(Reading& r, const std::string& value, std::string& error) {
  static const struct {
    const char* name;
    SummaryFormat format;
  } kFormats[] = {{"text", SummaryFormat::kText},
                  {"csv", SummaryFormat::kCsv},
                  {"json", SummaryFormat::kJson},
                  {"html", SummaryFormat::kHtml}};
  // Kept apart from the format itself, so that CheckTogether can tell "--format text" from no
  // --format at all: --index refuses the first and accepts the second.
  r.options.format_given = true;
  for (const auto& f : kFormats) {
    if (value != f.name) continue;
    r.options.format = f.format;
    return true;
  }
  error = "unknown format '" + value + "' (text, csv, json or html)";
  return false;
}

bool Table(Reading& r, const std::string& value, std::string& error) {
  static const struct {
    const char* name;
    CsvTable table;
  } kTables[] = {{"days", CsvTable::kDays}, {"links", CsvTable::kLinks}, {"sessions", CsvTable::kSessions}};
  r.options.table_given = true;
  for (const auto& t : kTables) {
    if (value != t.name) continue;
    r.options.table = t.table;
    return true;
  }
  error = "unknown table '" + value + "' (days, links or sessions)";
  return false;
}

bool Utf8(Reading& r, const std::string& /*value*/, std::string& /*error*/) {
  r.options.utf8 = true;
  return true;
}

bool Output(Reading& r, const std::string& value, std::string& error) {
  r.options.output = value;
  if (!value.empty()) return true;
  error = "an empty output name";
  return false;
}

bool Links(Reading& r, const std::string& /*value*/, std::string& /*error*/) {
  r.options.links = true;
  return true;
}

// CheckTogether knows that --index was given by its folder name not being empty; an empty one let
// through here would pass for no --index.
bool Index(Reading& r, const std::string& value, std::string& error) {
  r.options.index = value;
  if (!value.empty()) return true;
  error = "an empty folder name for --index";
  return false;
}

bool Help(Reading& r, const std::string& /*value*/, std::string& /*error*/) {
  r.options.help = true;
  return true;
}

bool Version(Reading& r, const std::string& /*value*/, std::string& /*error*/) {
  r.options.version = true;
  return true;
}

// The order of the rows is the order of the usage text, and a group's heading is printed just
// before the row that holds it, so that row must stay first in its group. --to has no help of its
// own because the row of --from explains it.
const Option kOptions[] = {
    {"--days", 0, "N", "the N days up to yesterday (default 7)", Days,
     "Period (dates dd/mm, the latest such day not after today, or yyyy-mm-dd):"},
    {"--month", 0, "MM", "that calendar month, the latest one that has begun (or yyyy-mm)", Month},
    {"--year", 0, "YYYY", "that calendar year (up to yesterday when current)", Year},
    {"--from", 0, "DATE", "from that day; --to DATE ends it (default yesterday)", From},
    {"--to", 0, "DD/MM", nullptr, To},
    {"--today", 0, nullptr, "take in today too", Today},
    {"--format", 0, "F", "text (default: code page 437, CR LF), csv, json or html", Format, "Output:"},
    {"--table", 0, "T", "the CSV table: days (default), links or sessions", Table},
    {"--utf8", 0, nullptr, "the text in UTF-8, after a byte order mark (for a browser)", Utf8},
    {"--output", 'o', "FILE", "write FILE (a fresh file renamed into place) instead of standard output",
     Output},
    {"--links", 0, nullptr, "the page links index.html, the months before and after, the days' pages", Links},
    {"--index", 0, "FOLDER", "the twelve-month index page of the archive FOLDER (its YYYY-MM.csv); no log",
     Index},
    {"--help", 'h', nullptr, nullptr, Help},
    {"--version", 0, nullptr, nullptr, Version},
};

// Compares a short name by its second character alone; ReadOption passes only names that begin
// with "-". The row returned lies in the static table and stays valid.
const Option* Find(const std::string& name) {
  for (const Option& option : kOptions) {
    if (name == option.name || (option.short_name != 0 && name.size() == 2 && name[1] == option.short_name))
      return &option;
  }
  return nullptr;
}

std::string MakeUsage() {
  std::string usage =
      "Usage: vornex-summary [OPTIONS] [LOG...]\n"
      "Sums up the mailer's log over a period: the LOGs (- for standard input; gzip read as it\n"
      "is) oldest first as one, else T-MAIL.LOG here.\n"
      "\n";
  for (const Option& option : kOptions) {
    if (option.help == nullptr) continue;
    if (option.group != nullptr) usage += std::string(option.group) + "\n";
    std::string form =
        option.short_name != 0 ? std::string("-") + option.short_name + ", " + option.name : option.name;
    if (option.value != nullptr) form += std::string(" ") + option.value;
    // Help starts in one column, after two spaces and 18 characters: "--days N" is 8 long and gets
    // 10 spaces, "-o, --output FILE" is 17 and gets 1. A form of 18 or more still gets one space,
    // and the test keeps the unsigned subtraction from wrapping.
    usage += "  " + form + std::string(form.size() < 18 ? 18 - form.size() : 1, ' ') + option.help + "\n";
  }
  return usage + "  --help, --version\n";
}

// One argument that begins with "-": the option, and its value from the
// argument itself or the next one.
bool ReadOption(Reading& r, const std::vector<std::string>& arguments, std::size_t& i, std::string& error) {
  const std::string& arg = arguments[i];
  std::string name = arg, value;
  bool has_value = false;
  const std::size_t equals = arg.find('=');
  // Only the first "=" divides, so "--output=a=b" gives the value "a=b". With "--output=" the
  // value is present but empty, and the next argument is not taken in its place.
  if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
    name = arg.substr(0, equals);
    value = arg.substr(equals + 1);
    has_value = true;
  } else if (arg.compare(0, 2, "--") != 0 && arg.size() > 2) {
    // "-ofile" becomes "-o" and "file". An "=" is not special here: "-o=file" gives "=file".
    name = arg.substr(0, 2);
    value = arg.substr(2);
    has_value = true;
  }
  const Option* option = Find(name);
  if (option == nullptr || (has_value && option->value == nullptr)) {
    error = "unknown option '" + arg + "' (--help lists them)";
    return false;
  }
  if (option->value != nullptr && !has_value) {
    if (i + 1 >= arguments.size()) {
      error = std::string("the option ") + option->name + " needs a value";
      return false;
    }
    // Moves the caller's index too, so that its loop does not read the value again as an argument.
    // The next argument is taken whatever it looks like: "--output --utf8" names a file "--utf8".
    value = arguments[++i];
  }
  return option->apply(r, value, error);
}

bool ReadLogName(SummaryOptions& options, const std::string& arg, std::string& error) {
  options.logs.push_back(arg);
  if (!arg.empty()) return true;
  error = "an empty log name";
  return false;
}

// What the options ask for together.
bool CheckTogether(const Reading& r, std::string& error) {
  // Runs after the last argument, so the order of the options does not matter. Only the first
  // conflict found is reported.
  if (r.period_options > 1) {
    error = "one period at a time: --days, --month, --year or --from";
  } else if (r.to_given && r.options.period.kind != PeriodKind::kRange) {
    error = "--to ends a period that --from begins";
  } else if (r.options.table_given && r.options.format != SummaryFormat::kCsv) {
    error = "--table chooses the table of --format csv";
  } else if (r.options.utf8 && r.options.format != SummaryFormat::kText) {
    error = "--utf8 writes the text posting in UTF-8: it goes with --format text";
  } else if (r.options.links && r.options.format != SummaryFormat::kHtml) {
    error = "--links links the pages of --format html";
  } else if (!r.options.index.empty() &&
             (r.period_options > 0 || r.options.period.today || !r.options.logs.empty() || r.options.links ||
              (r.options.format_given && r.options.format != SummaryFormat::kHtml))) {
    error = "--index reads no log: no period, log or other format with it (its page links the months)";
  }
  // The result rests on the text alone, so error must come in empty: a message left from before
  // would count as a conflict.
  return error.empty();
}

}  // namespace

// Built during static initialization, before main; initializers in other source files cannot count
// on it being ready.
const std::string kSummaryUsage = MakeUsage();

// The arguments come without the program's name, which would be taken for a log. Logs are appended
// to those already in options, so it should start fresh.
bool ReadSummaryOptions(const std::vector<std::string>& arguments, SummaryOptions& options,
                        std::string& error) {
  Reading r{options};
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // Logs and options may be mixed. A lone "-" is a log name, and after "--" everything is, even
    // "--help" or a second "--".
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!ReadLogName(options, arg, error)) return false;
    } else if (arg == "--") {
      options_end = true;
    } else if (!ReadOption(r, arguments, i, error)) {
      return false;
    } else if (options.help || options.version) {
      // Stops at once, with neither the later arguments nor the combination checked: "--help
      // --bogus" succeeds, while "--bogus --help" fails at its first argument.
      return true;
    }
  }
  return CheckTogether(r, error);
}

}  // namespace vornex
