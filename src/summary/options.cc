/*
 * Reads the command line in a single pass over the arguments, filling the options as it goes and
 * stopping at the first bad argument with a message. Rules that involve two options are checked
 * only after the pass, because options may come in any order. Dates are stored as text and not
 * parsed here. After a false return the options may be partly filled, so the caller must not use
 * them.
 */
#include "summary/options.h"

namespace vornex {

const char kSummaryUsage[] =
    "Usage: vornex-summary [OPTIONS] [LOG]\n"
    "Sums up the mailer's log (LOG, else T-MAIL.LOG in the current folder) over a period.\n"
    "\n"
    "Period (dates dd/mm, each the latest such day not after today):\n"
    "  --days N          the N days up to yesterday (default 7)\n"
    "  --month MM        that calendar month, the latest one that has begun\n"
    "  --from DD/MM      from that day; --to DD/MM ends it (default yesterday)\n"
    "  --today           take in today too\n"
    "Output:\n"
    "  --format F        text (default: code page 437, CR LF), csv, json or html\n"
    "  --table T         the CSV table: days (default), links or sessions\n"
    "  -o, --output FILE write FILE (a fresh file renamed into place) instead of standard output\n"
    "  --help, --version\n";

namespace {}  // namespace

bool ReadSummaryOptions(const std::vector<std::string>& arguments, SummaryOptions& options,
                        std::string& error) {
  int period_options = 0;
  bool to_given = false;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string arg = arguments[i];
    // A lone "-" counts as a log name, and after "--" so does everything else, which is how a log
    // whose name begins with a dash can be given. An empty argument comes here too, which keeps
    // arg[0] off an empty string, and is then refused.
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!options.log.empty()) {
        error = "only one log: '" + options.log + "' and '" + arg + "'";
        return false;
      }
      options.log = arg;
      if (options.log.empty()) {
        error = "an empty log name";
        return false;
      }
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // Help returns at once, so later arguments and the checks after the loop are skipped, but an
    // error in an earlier argument still wins.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg == "--version") {
      options.version = true;
      return true;
    }
    if (arg == "--today") {
      options.period.today = true;
      continue;
    }
    // The options with a value: "--name value", "--name=value", "-o value", "-ovalue".
    std::string name = arg, value;
    bool has_value = false;
    // "--days=7" splits into "--days" and "7" at the first equals sign, so a value may itself
    // contain one. The short form has no such split: "-o=x" gives the value "=x".
    std::size_t equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      has_value = true;
    } else if (arg.compare(0, 2, "-o") == 0 && arg.size() > 2) {
      name = "-o";
      value = arg.substr(2);
      has_value = true;
    }
    static const char* const kWithValue[] = {"--days",   "--month", "--from",   "--to",
                                             "--format", "--table", "--output", "-o"};
    // Names must match in full, without abbreviations. A flag given a value ends here as well:
    // "--today=1" missed the exact test above and is reported as unknown.
    bool known = false;
    for (const char* k : kWithValue) known = known || name == k;
    if (!known) {
      error = "unknown option '" + arg + "' (--help lists them)";
      return false;
    }
    // The next argument is taken as the value whatever it looks like, so "-o --today" names a file
    // "--today". The ++i keeps the loop from reading it again as an option.
    if (!has_value) {
      if (i + 1 >= arguments.size()) {
        error = "the option " + name + " needs a value";
        return false;
      }
      value = arguments[++i];
    }
    if (name == "--days" || name == "--month") {
      int32_t number = 0;
      if (!ReadDigits(value, 6, number)) {
        error = "bad number '" + value + "' for " + name;
        return false;
      }
      // Counts uses, not different options, so "--days 3 --days 5" reaches 2 and is refused below.
      ++period_options;
      options.period.kind = name == "--days" ? PeriodKind::kDays : PeriodKind::kMonth;
      (name == "--days" ? options.period.days : options.period.month) = number;
    } else if (name == "--from") {
      ++period_options;
      options.period.kind = PeriodKind::kRange;
      options.period.from = value;
    } else if (name == "--to") {
      to_given = true;
      options.period.to = value;
      if (value.empty()) {
        error = "bad date '' for --to (dd/mm)";
        return false;
      }
    } else if (name == "--format") {
      if (value == "text") {
        options.format = SummaryFormat::kText;
      } else if (value == "csv") {
        options.format = SummaryFormat::kCsv;
      } else if (value == "json") {
        options.format = SummaryFormat::kJson;
      } else if (value == "html") {
        options.format = SummaryFormat::kHtml;
      } else {
        error = "unknown format '" + value + "' (text, csv, json or html)";
        return false;
      }
    } else if (name == "--table") {
      options.table_given = true;
      if (value == "days") {
        options.table = CsvTable::kDays;
      } else if (value == "links") {
        options.table = CsvTable::kLinks;
      } else if (value == "sessions") {
        options.table = CsvTable::kSessions;
      } else {
        error = "unknown table '" + value + "' (days, links or sessions)";
        return false;
      }
    } else {
      // An empty output stands for standard output in SummaryOptions, so an empty name has to be
      // refused here or it would silently change the destination.
      if (value.empty()) {
        error = "an empty output name";
        return false;
      }
      options.output = value;
    }
  }
  if (period_options > 1) {
    error = "one period at a time: --days, --month or --from";
    return false;
  }
  // Tested only now because --to may come before its --from.
  if (to_given && options.period.kind != PeriodKind::kRange) {
    error = "--to ends a period that --from begins";
    return false;
  }
  // table_given tells an explicit "--table days" from the default, which holds the same value.
  if (options.table_given && options.format != SummaryFormat::kCsv) {
    error = "--table chooses the table of --format csv";
    return false;
  }
  return true;
}

}  // namespace vornex
