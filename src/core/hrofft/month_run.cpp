// The month run: a month looked at whole, with nothing kept in memory afterwards.
#include "core/hrofft/month_run.hpp"

#include "core/hrofft/live_month.hpp"

namespace skyquilt::hrofft {

MonthRunResult analyse_month(const MonthRunRequest& request) {
    LiveMonth month;
    return month.run(request, Look::everything);
}

}  // namespace skyquilt::hrofft
