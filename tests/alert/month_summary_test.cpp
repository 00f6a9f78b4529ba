// The ended month's summary: what it counts from the monthly matrix and the event log, and
// what its mail says.
#include "core/alert/month_summary.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/station/event_log.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::alert {
namespace {

const MailContext kContext{"Station Jean Dupont (Lyon)", "2027-01-01 02:00 UT", ""};

// Every hour of December counted at 10, but the 5th's 13h, a carrier at 250; the 31st without
// data after 20h.
data::MonthMatrix december() {
    data::MonthMatrix m;
    m.clear();
    for (int d = 1; d <= 31; ++d)
        for (int h = 0; h < 24; ++h) m.at(d, h) = d == 31 && h > 20 ? data::kNoData : 10;
    // Meteors: 740 hours at 10 plus this one at 250, which is 7650.
    m.at(5, 13) = 250;
    return m;
}

TEST(MonthSummary, counts_the_hours_the_biggest_and_the_interference_of_the_month) {
    // {140, 4} is the month's upload tally, done then aborted, as the body's "Uploads" line shows.
    const MonthSummary s = summarise_month({2026, 12}, december(), {140, 4});
    EXPECT_EQ(s.hours, 744);
    EXPECT_EQ(s.counted, 741);
    EXPECT_EQ(s.meteors, 740L * 10 + 250);
    ASSERT_TRUE(s.biggest);
    EXPECT_EQ(s.biggest->day, 5);
    EXPECT_EQ(s.biggest->hour, 13);
    const Mail mail = summary_mail(kContext, s, Attachment{"Dupont_122026.jpg", "image/jpeg", "x"});
    EXPECT_EQ(mail.subject,
              "Station Jean Dupont (Lyon): December 2026, 7650 meteors, 3 hours without data");
    // The "(usually 10)" line lists the carrier hour under interference, against the month's usual
    // count.
    for (const char* line :
         {"\nHours counted: 741 of 744 (7650 meteors)\n", "\nHours without data: 3\n",
          "\nUploads: 140 done, 4 aborted\n", "\nThe biggest hour: 2026-12-05 13h, 250 meteors\n",
          "\n  2026-12-05 13h: 250 (usually 10)\n",
          "\nThe month's chart is attached (Dupont_122026.jpg).\n"})
        EXPECT_NE(mail.body.find(line), std::string::npos) << line << "\n" << mail.body;
    ASSERT_EQ(mail.attachments.size(), 1u);
}

TEST(MonthSummary, a_month_without_counts_and_without_its_chart_says_so) {
    data::MonthMatrix empty;
    // Once cleared, every hour is without data, as the expected 672 shows.
    empty.clear();
    // February of a common year: 28 days.
    const MonthSummary s = summarise_month({2027, 2}, empty, {});
    // 28 days times 24 hours.
    EXPECT_EQ(s.hours, 672);
    EXPECT_EQ(s.counted, 0);
    EXPECT_FALSE(s.biggest);
    const Mail mail = summary_mail(kContext, s, std::nullopt);
    for (const char* line : {"\nHours without data: 672\n", "\nUploads: 0 done, 0 aborted\n",
                             "\nThe biggest hour: none (no meteors counted)\n",
                             "\nThe month's chart could not be attached.\n"})
        EXPECT_NE(mail.body.find(line), std::string::npos) << line << "\n" << mail.body;
    // With no carrier hour the mail has no interference part at all.
    EXPECT_EQ(mail.body.find("interference"), std::string::npos);
    EXPECT_TRUE(mail.attachments.empty());
}

TEST(MonthSummary, uploads_are_tallied_from_the_upload_events_of_the_month_only) {
    testing::TempDir dir;
    const auto log = app::event_log_file(dir.path(), {2026, 12});
    std::filesystem::create_directories(log.parent_path());
    // Only the "upload done" and "upload aborted" lines count, giving 2 done and 1 aborted. The
    // skipped upload, the "note" line that mentions an upload and the truncated line are all
    // passed over.
    std::ofstream(log) << "2026-12-01 00:05:01 upload done (verified)\n"
                          "2026-12-01 01:05:01 upload aborted 530 Login incorrect.\n"
                          "2026-12-01 02:05:01 upload skipped\n"
                          "2026-12-01 02:06:00 note upload done by hand\n"
                          "2026-12-01 03:05:01 upload done\n"
                          "truncated line\n";
    EXPECT_EQ(tally_uploads(dir.path(), {2026, 12}), (UploadTally{2, 1}));
    // November has no event log here, so its tally is zero.
    EXPECT_EQ(tally_uploads(dir.path(), {2026, 11}), (UploadTally{0, 0}));
}

}  // namespace
}  // namespace skyquilt::alert
