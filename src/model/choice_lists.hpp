// The fixed item lists of the window's drop-down lists.
#pragma once

#include <string>
#include <vector>

namespace skyquilt::model {

// The 175 countries of `countryselect`, in list order; most end with one blank, which is
// part of the stored country.
const std::vector<std::string>& country_list();
// "1" to "12".
std::vector<std::string> month_items();
// "1990" to `last` (at least to "2019").
std::vector<std::string> year_items(int last = 2019);
// "0h" to "23h".
std::vector<std::string> hour_items();

}  // namespace skyquilt::model
