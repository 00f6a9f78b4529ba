// The station's Atom feed, from the event log and the live run's state.
#include "report/station_feed.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/station/event_log.hpp"
#include "core/time/time_text.hpp"
#include "model/computer_clock.hpp"
#include "model/scheduler.hpp"
#include "report/station_page.hpp"

namespace skyquilt::report {

namespace {

// The event log lines looked through: a few weeks of a busy station.
constexpr std::size_t kLookBack = 20000;

struct Entry {
    app::DateTime at;
    std::string key;  // what makes its id: the event's stamp and name
    std::string title;
    std::string text;
};

// "YYYY-MM-DD hh:mm:ss" of a line; nothing when it does not start with one.
std::optional<app::DateTime> line_time(const std::string& line) {
    if (line.size() < 19 || line[10] != ' ' || line[13] != ':' || line[16] != ':')
        return std::nullopt;
    std::string minute = line.substr(0, 16);
    minute[10] = 'T';
    auto t = app::parse_minute(minute);
    const std::string s = line.substr(17, 2);
    if (!t || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    t->second = static_cast<std::uint16_t>(std::stoi(s));
    if (t->second > 59) return std::nullopt;
    return t;
}

// The details after "YYYY-MM-DD hh:mm:ss EVENT ".
std::string details_of(const std::string& line, const std::string& name) {
    const std::size_t at = 20 + name.size() + 1;
    return line.size() > at ? line.substr(at) : "";
}

// RFC 3339 in UT: the program's clock reads UT, or the computer's local time.
std::string rfc3339(const app::DateTime& t, bool clock_ut) {
    const app::DateTime ut = clock_ut ? t : model::ut_of(model::instant_of_local(t));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", ut.year % 10000,
                  ut.month % 100, ut.day % 100, ut.hour % 100, ut.minute % 100, ut.second % 100);
    return text;
}

// The entries of the event log, oldest first. An upload's failure is an entry when the one
// before it worked (or none is known), its success when the one before failed: a server down
// for a day is two entries, not a hundred and forty.
std::vector<Entry> log_entries(const Station& station, const app::DateTime& now) {
    std::vector<std::string> lines =
        app::latest_events(station.folder, {now.year, now.month}, kLookBack, 1);
    std::reverse(lines.begin(), lines.end());
    std::vector<Entry> entries;
    bool uploads_failing = false;
    for (const std::string& line : lines) {
        const auto t = line_time(line);
        if (!t) continue;
        const std::string name = app::event_name(line);
        const std::string details = details_of(line, name);
        const std::string key = line.substr(0, 19) + " " + name;
        if (name == "silence") {
            entries.push_back({*t, key, "Station silent: no new data from " + details, line});
        } else if (name == "data-back") {
            entries.push_back({*t, key, "Data back from " + details, line});
        } else if (name == app::kStartFailedEvent) {
            entries.push_back({*t, key, "Live mode did not start: " + details, line});
        } else if (name == "rollover") {
            entries.push_back({*t, key, "Month ended: " + details + " begins", line});
        } else if (name == "upload" && details.rfind("aborted", 0) == 0) {
            if (!uploads_failing)
                entries.push_back({*t, key, "Uploads failing:" + details.substr(7), line});
            uploads_failing = true;
        } else if (name == "upload" && details.rfind("done", 0) == 0) {
            if (uploads_failing) entries.push_back({*t, key, "Uploads work again", line});
            uploads_failing = false;
        }
    }
    return entries;
}

// A hung live run, which cannot log itself: an entry from when it seemed hung.
std::optional<Entry> hung_entry(const Station& station, const app::DateTime& now) {
    const auto hung = hung_live(station, now);
    if (!hung) return std::nullopt;
    auto last = app::parse_minute(hung->last.substr(0, 10) + "T" + hung->last.substr(11));
    if (!last) return std::nullopt;
    const app::DateTime since =
        model::from_naive_ms(model::naive_ms(*last) + std::int64_t{kHungAfterHours} * 3600000);
    return Entry{since, hung->last + " hung", "Live mode may be hung", hung->text};
}

std::string entry_xml(const Entry& e, const std::string& feed_id, const std::string& base,
                      bool clock_ut) {
    std::string id = e.key;
    for (char& c : id)
        if (c == ' ' || c == ':') c = '-';
    return "<entry>\n<id>" + feed_id + ":" + markup_text(id) + "</id>\n<title>" +
           markup_text(e.title) + "</title>\n<updated>" + rfc3339(e.at, clock_ut) +
           "</updated>\n<link rel=\"alternate\" href=\"" + markup_text(base) +
           "\"/>\n<content type=\"text\">" + markup_text(e.text) + "</content>\n</entry>\n";
}

// A URN of the station's observer name for files, every byte but letters and digits escaped.
std::string feed_id(const Station& station) {
    std::string id = "urn:skyquilt:station:";
    for (const unsigned char c : station.stem) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            id += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            id += hex;
        }
    }
    return id;
}

}  // namespace

std::string feed_atom(const Station& station, const app::DateTime& now, const std::string& base) {
    std::vector<Entry> entries = log_entries(station, now);
    if (const auto hung = hung_entry(station, now)) entries.push_back(*hung);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return model::naive_ms(a.at) > model::naive_ms(b.at);
    });
    if (entries.size() > kFeedEntries) entries.resize(kFeedEntries);
    const bool ut = station.options.clock_ut;
    const std::string id = feed_id(station);
    const std::string name = markup_text(station_title(station));
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<id>" +
        id + "</id>\n<title>" + name + " - station events</title>\n<updated>" +
        rfc3339(entries.empty() ? now : entries.front().at, ut) + "</updated>\n<author><name>" +
        name + "</name></author>\n<generator>Skyquilt VESK Lab</generator>\n" +
        "<link rel=\"alternate\" type=\"text/html\" href=\"" + markup_text(base) + "\"/>\n" +
        "<link rel=\"self\" type=\"application/atom+xml\" href=\"" + markup_text(base) +
        "feed.atom\"/>\n";
    for (const Entry& e : entries) out += entry_xml(e, id, base, ut);
    out += "</feed>\n";
    return out;
}

}  // namespace skyquilt::report
