// The month an importer fills: the caller's clock reading (or the month asked for).
#pragma once

#include "core/time/year_month.hpp"

namespace skyquilt::sources {

using app::YearMonth;

}  // namespace skyquilt::sources
