// The progress bar as the importers drive it: a value from 0 to 99 advanced per line read.
#pragma once

#include <functional>
#include <utility>

namespace skyquilt::sources {

// Receives each new value of the progress bar; the last call of an import is always 0.
using Progress = std::function<void(int)>;

class ProgressBar {
  public:
    // +25 per line, back to 0 when it reaches 100 or more (MAnalyzer, Meteor MSD).
    static ProgressBar quarter_steps(Progress report) { return {std::move(report), 25, false}; }
    // +1 per line, back to 0 when it equals 100 (Spectrum Lab, Meteor v 8).
    static ProgressBar single_steps(Progress report) { return {std::move(report), 1, true}; }

    void advance() {
        value_ += step_;
        if (exact_reset_ ? value_ == 100 : value_ >= 100) value_ = 0;
        if (report_) report_(value_);
    }
    void finish() {
        value_ = 0;
        if (report_) report_(value_);
    }

  private:
    ProgressBar(Progress report, int step, bool exact_reset)
        : report_(std::move(report)), step_(step), exact_reset_(exact_reset) {}

    Progress report_;
    int step_;
    bool exact_reset_;
    int value_ = 0;
};

}  // namespace skyquilt::sources
