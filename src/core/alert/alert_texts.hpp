// What the alert mails say, in the keeper's terms: the station named as its form names it
// ("Station Jean Dupont (Lyon)"), one short line of what happened as the subject, the same
// with the time and the station page's address in the body.
#pragma once

#include <string>

#include "core/alert/condition_book.hpp"
#include "core/alert/mail_message.hpp"
#include "core/station/observer.hpp"

namespace skyquilt::alert {

// "Station Jean Dupont (Lyon)": the first name, the name (its _ back to blanks) and the city.
std::string station_title(const app::Observer& observer);

// What a mail says besides its news.
struct MailContext {
    std::string title;         // station_title
    std::string when;          // "2026-12-14 20:00 UT", the station clock's time of the news
    std::string page_address;  // the station page, when it is served; else empty
};

// A condition that started or cleared.
Mail condition_mail(const MailContext& context, const Notice& notice);
// Live mode found, at its start, to have been down from `from` to `to`.
Mail down_mail(const MailContext& context, const std::string& from, const std::string& to);
// `alert --test` and the window's test button.
Mail test_mail(const MailContext& context);

}  // namespace skyquilt::alert
