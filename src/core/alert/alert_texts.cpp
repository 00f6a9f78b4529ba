// The alert mails' words.
#include "core/alert/alert_texts.hpp"

#include <algorithm>

#include "core/text/trim.hpp"

namespace skyquilt::alert {

namespace {

// The subject stays one short line, whatever the news says after its first sentence.
constexpr std::size_t kSubjectNews = 110;

// Only the news's first line is kept. A line longer than 110 characters is cut to 107 and given
// "...", making 110: a 150-character line ends as 107 characters and the dots.
std::string subject_of(const std::string& title, const std::string& news) {
    std::string line = news.substr(0, news.find('\n'));
    if (line.size() > kSubjectNews) line = line.substr(0, kSubjectNews - 3) + "...";
    return title + ": " + line;
}

std::string footer(const MailContext& c) {
    std::string text;
    // The station page's line appears only when an address is known; the rest of the footer is the
    // same in every mail.
    if (!c.page_address.empty()) text += "\nStation page: " + c.page_address + "\n";
    text +=
        "\nSent by the station's Skyquilt program (at most one mail per condition every few "
        "hours).\nThe settings: skyquilt-cli config (ALERT.INI), or the window's Internet "
        "page.\n";
    return text;
}

// Count names no condition, so it and any value outside the enum read "Station".
const char* what_of(Condition c) {
    switch (c) {
        case Condition::Silence:
            return "Silence";
        case Condition::Uploads:
            return "Uploads";
        case Condition::Source:
            return "Source";
        case Condition::Disk:
            return "Disk";
        case Condition::Hung:
            return "Live mode";
        case Condition::Count:
            break;
    }
    return "Station";
}

}  // namespace

std::string station_title(const app::Observer& o) {
    // Joins the first name and name with a blank and trims both ends, so a missing first name
    // leaves no stray blank. Then every _ becomes a blank: "Jean_Paul" turns into "Jean Paul".
    std::string name = text::trim(o.first_name + " " + o.name);
    std::replace(name.begin(), name.end(), '_', ' ');
    std::string title = "Station";
    if (!name.empty()) title += " " + name;
    // An empty or blank city adds no parentheses. With neither a name nor a city the title is just
    // "Station".
    const std::string city = text::trim(o.city);
    if (!city.empty()) title += " (" + city + ")";
    return title;
}

Mail condition_mail(const MailContext& c, const Notice& notice) {
    Mail mail;
    mail.subject = subject_of(c.title, notice.text);
    // A cleared condition reads "(cleared): " after its name in place of ": ".
    mail.body = c.title + "\n\n" + what_of(notice.condition) + (notice.on ? ": " : " (cleared): ") +
                notice.text + "\nAt " + c.when + ".\n" + footer(c);
    return mail;
}

Mail down_mail(const MailContext& c, const std::string& from, const std::string& to) {
    // Both times are put in as given. The same sentence serves as the subject's news and opens the
    // body's text.
    const std::string news = "live mode was down from " + from + " to " + to;
    Mail mail;
    mail.subject = subject_of(c.title, news);
    mail.body = c.title + "\n\nLive mode: " + news +
                ". It runs again; the hours of that time are brought in where the "
                "detection program kept them.\n" +
                footer(c);
    return mail;
}

Mail test_mail(const MailContext& c) {
    Mail mail;
    mail.subject = c.title + ": test mail";
    mail.body = c.title + "\n\nThis is a test: the station's alerts reach this address.\nAt " +
                c.when + ".\n" + footer(c);
    return mail;
}

}  // namespace skyquilt::alert
