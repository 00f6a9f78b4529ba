// The station's Atom feed: the events that matter to a keeper who is not watching (the
// station silent and back, a failed start, a month's end, uploads that began to fail and that
// work again, a live run that seems hung), newest first, for a feed reader on a phone.
#pragma once

#include <cstddef>
#include <string>

#include "report/station_report.hpp"

namespace skyquilt::report {

// How many entries the feed holds at most.
inline constexpr std::size_t kFeedEntries = 50;

// The feed's XML at `now`. `base` is the station page's address as the reader asked for it
// ("http://HOST:PORT/"), so that the entries link to the page.
std::string feed_atom(const Station& station, const app::DateTime& now, const std::string& base);

}  // namespace skyquilt::report
