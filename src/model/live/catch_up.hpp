// What a text source's live mode brings in besides the current hour: the ended month (Meteor
// v 8: the ended day) at the first refresh of the new one and again at the refreshes of its
// first two hours, for a detection program that writes its last hour late; at a start, the
// month or the days a stopped run did not bring in, or, in the new period's first two hours,
// the ended period again. An ended month whose file changed goes to
// the server at the next upload slot.
#pragma once

#include <chrono>
#include <string>

#include "core/data/month_matrix.hpp"
#include "core/sources/year_month.hpp"
#include "model/live/live_sources.hpp"
#include "model/live_state.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::live {

class CatchUp : public Subsystem {
  public:
    explicit CatchUp(Model& model) : Subsystem(model) {}

    // At a refresh: a new month (Meteor v 8: a new day) brings in the ended one, and the
    // refreshes of its first two hours read it again.
    void at_refresh(TextSource source);
    // At a start: the ended month (Meteor v 8: every day since the recorded one) that the
    // live record names gets its last counts, which the stopped run's refreshes would have
    // given it.
    void at_start(TextSource source, sources::YearMonth month, int day);

  private:
    void reread_ended(TextSource source, sources::YearMonth month, int day);
    void bring_in_since(TextSource source, LiveState::Period ended, sources::YearMonth month,
                        int day);
    void bring_in_ended(TextSource source, LiveState::Period ended);
    // Meteor v 8: the days from `first` to `last` whose files exist, each month written once.
    void bring_in_days(std::chrono::sys_days first, std::chrono::sys_days last);
    // Writes the month's count file when its bytes change, keeping the counts an hour no
    // longer gives; an ended month's changed file is handed to the upload. Whether it changed.
    bool write_month(const data::MonthMatrix& matrix, sources::YearMonth month);

    std::string kept_said_;  // the last note of hours kept, said once
};

}  // namespace skyquilt::model::live
