// What the command line decided for one run, read by the report sections.
#ifndef VORNEX_MAIN_RUN_OPTIONS_H_
#define VORNEX_MAIN_RUN_OPTIONS_H_

#include "fields/run_date.h"

namespace vornex {

struct RunOptions {
  bool HistogramOn = true;
  bool SessionsOn = true;
  bool LinksOn = true;
  bool DebugOn = false;
  bool DebugAppend = false;
  bool PreviousDay = false;
  bool DateGiven = false;
};

}  // namespace vornex

#endif  // VORNEX_MAIN_RUN_OPTIONS_H_
