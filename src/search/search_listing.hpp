// The listing records of a design search (layouts in records/schema.hpp).
#pragma once

#include <string>
#include <vector>

#include "search/design_search.hpp"

namespace ringfocus {

// The records, without line ends, that follow the chosen design's dimension report and feed
// evaluation in a listing; a search without a buildable design has its counts only.
std::vector<std::string> search_listing_records(const SearchResult &result);

} // namespace ringfocus
