// The summary of an ended month that the keeper may ask for by mail: the hours counted and
// without data, the month's meteors, the uploads done and aborted, the biggest hour and the
// hours that look like interference, with the month's chart attached.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/alert/alert_texts.hpp"
#include "core/data/interference.hpp"
#include "core/data/month_matrix.hpp"
#include "core/time/year_month.hpp"

namespace skyquilt::alert {

// The uploads a month's event log tells of.
struct UploadTally {
    int done = 0;
    int aborted = 0;
    bool operator==(const UploadTally&) const = default;
};

// Counts the "upload done" and "upload aborted" lines of the month's event log in `folder`
// (a missing log counts nothing). Throws std::runtime_error when the log cannot be read.
UploadTally tally_uploads(const std::filesystem::path& folder, app::YearMonth month);

struct BiggestHour {
    int day = 0;
    int hour = 0;
    std::int32_t count = 0;
};

struct MonthSummary {
    app::YearMonth month;
    int hours = 0;                       // the month's hours
    int counted = 0;                     // hours with a count (0 included)
    long meteors = 0;                    // their total
    std::optional<BiggestHour> biggest;  // the first of the biggest, when any hour has meteors
    std::vector<data::InterferenceHour> interference;
    UploadTally uploads;
};

MonthSummary summarise_month(app::YearMonth month, const data::MonthMatrix& matrix,
                             UploadTally uploads);

// The mail: the summary's lines, and the chart when one is given.
Mail summary_mail(const MailContext& context, const MonthSummary& summary,
                  std::optional<Attachment> chart);

// "December 2026".
std::string month_name(app::YearMonth month);

}  // namespace skyquilt::alert
