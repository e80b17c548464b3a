// The listing records of a design search (layouts in records/schema.hpp).
#pragma once

#include <string>
#include <vector>

#include "ringfocus/search/design_search.hpp"

namespace ringfocus {

// The records, without line ends, that follow the chosen design's dimension report and feed
// evaluation in a listing; a search without a buildable design has its counts only.
std::vector<std::string> search_listing_records(const SearchResult &result);

// "N candidates evaluated, M rejected (A reason, B reason)": the counts in one sentence, as
// the batch command's text and its refusal say them, reasons in the verdicts' order.
std::string search_counts_text(const SearchResult &result);

// The message of a search that found no buildable design:
// "search: no buildable design within the bounds: " and the counts.
std::string no_design_message(const SearchResult &result);

} // namespace ringfocus
