#include "summary/formats.h"

namespace vornex {

std::string SummaryHtml(const Summary& summary) {
  (void)summary;
  return "<!DOCTYPE html>\n";
}

}  // namespace vornex
