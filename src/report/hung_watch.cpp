// A hung live run noticed from outside.
#include "report/hung_watch.hpp"

namespace skyquilt::report {

std::optional<HungWatch::Change> HungWatch::look(const Station& station, const app::DateTime& now) {
    const std::optional<HungLive> hung = hung_live(station, now);
    if (hung) {
        // The same hang grows older: told once.
        if (hung_since_ == hung->last) return std::nullopt;
        hung_since_ = hung->last;
        return Change{true, hung->text};
    }
    if (!hung_since_) return std::nullopt;
    const std::string since = *hung_since_;
    hung_since_.reset();
    return Change{false, "live mode is no longer hung (silent since " + since +
                             "): it refreshed again or stopped"};
}

}  // namespace skyquilt::report
