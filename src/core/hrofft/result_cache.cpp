// The results cache file.
#include "core/hrofft/result_cache.hpp"

#include <libdeflate.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/files/append_file.hpp"
#include "core/files/atomic_file.hpp"
#include "core/hrofft/picture_name.hpp"

namespace skyquilt::hrofft {

namespace {

// parse compares the first line of the body with this exactly, so a file with any other heading is
// refused whole.
constexpr std::string_view kHeading = "skyquilt hrofft results 3";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kFailed = "failed";
// put_failure cuts reasons to this many characters before storing them, which keeps each cache
// line short.
constexpr std::size_t kMaxFailureChars = 300;

// CRC-32 starting from 0. The closing line holds the CRC of the whole body, and each appended line
// holds the CRC of its own text.
std::uint32_t crc_of(std::string_view bytes) {
    return libdeflate_crc32(0, bytes.data(), bytes.size());
}

// Accepts a value only when the whole text is one number. Empty text, trailing characters ("12x")
// and values out of range for T are all refused. Signed types still accept a leading minus, which
// is why parse_entry checks results for negatives.
template <typename T>
bool parse_number(std::string_view text, T& value, int base = 10) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

template <typename T>
void put_number(std::string& out, T value, char after) {
    // 24 characters hold any 64-bit value with its sign.
    char number[24];
    const auto end = std::to_chars(number, number + sizeof number, value).ptr;
    out.append(number, end);
    out += after;
}

// Always yields at least one field. "a\t\tb" gives three fields with an empty middle one, and a
// trailing tab gives an empty last field.
std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

}  // namespace

std::string cache_file_name(int month, int year) {
    return "hrofft_results_" + two_digits(month) + std::to_string(year) + ".cache";
}

ResultCache::ResultCache(std::string stem) : stem_(std::move(stem)) {}

// The last "\r\nend\t" marks the closing line. The body is everything before it, including that
// line break, and the bytes after the closing line's own break are appended lines. Body lines
// start with a slot number and appended lines with + or -, so neither can contain this marker at a
// line start.
std::optional<ResultCache> ResultCache::parse(std::string_view bytes) {
    const std::size_t end_line = bytes.rfind("\r\nend\t");
    if (end_line == std::string_view::npos) return std::nullopt;
    const std::string_view body = bytes.substr(0, end_line + 2);
    const std::size_t closing_end = bytes.find("\r\n", end_line + 2);
    if (closing_end == std::string_view::npos) return std::nullopt;
    const std::string_view closing = bytes.substr(end_line + 2, closing_end - end_line - 2);
    std::string_view appended = bytes.substr(closing_end + 2);
    const std::vector<std::string_view> end_fields = split_tabs(closing);
    std::size_t count = 0;
    std::uint32_t crc = 0;
    // The closing line must be exactly "end", the count and eight hex digits, and that CRC must
    // equal the CRC of the body, the same bytes serialise hashed.
    if (end_fields.size() != 3 || end_fields[0] != kEnd || !parse_number(end_fields[1], count) ||
        end_fields[2].size() != 8 || !parse_number(end_fields[2], crc, 16) || crc != crc_of(body))
        return std::nullopt;

    std::string_view rest = body;
    const auto next_line = [](std::string_view& text) -> std::optional<std::string_view> {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        return line;
    };
    // next_line gives nothing without a line break, and nothing never equals the heading, so a
    // body without line breaks is refused here.
    if (next_line(rest) != kHeading) return std::nullopt;
    const auto stem = next_line(rest);
    if (!stem) return std::nullopt;
    ResultCache cache{std::string(*stem)};
    int last_slot = -1;
    while (!rest.empty()) {
        int slot = 0;
        // Slots in increasing order: each at most once.
        if (!cache.parse_entry(*next_line(rest), slot) || slot <= last_slot) return std::nullopt;
        last_slot = slot;
    }
    // If store refused an entry (for example, a stem holding a lone carriage return), count_ falls
    // short of the closing count and the file is refused here.
    if (cache.count_ != count) return std::nullopt;
    // Appended lines are applied in file order, so a later line for a slot overrides an earlier
    // one. Trailing bytes without a line break are refused.
    while (!appended.empty()) {
        const auto line = next_line(appended);
        if (!line || !cache.apply_appended(*line)) return std::nullopt;
    }
    return cache;
}

// Field order is slot, size, modification time, change time, identity, then either "failed" and
// the reason or six results, and finally the name's tail, which is the rest of the line.
bool ResultCache::parse_entry(std::string_view line, int& slot) {
    const auto field = [&line]() {
        const std::size_t tab = line.find('\t');
        const std::string_view f = line.substr(0, tab);
        line = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
        return f;
    };
    app::FileStamp stamp;
    std::array<std::int32_t, 6> r{};
    if (!parse_number(field(), slot) || slot < 0 || slot >= kSlotsPerMonth ||
        !parse_number(field(), stamp.size) || !parse_number(field(), stamp.mtime_ns) ||
        !parse_number(field(), stamp.ctime_ns) || !parse_number(field(), stamp.identity))
        return false;
    std::string_view failure;
    // A results line starts its sixth field with a digit, so only failure lines match this prefix.
    // The next call to field() skips "failed".
    if (line.substr(0, kFailed.size() + 1) == std::string(kFailed) + "\t") {
        field();
        failure = field();
        // put_failure never writes an empty reason because it substitutes "unreadable", so an
        // empty reason here means damage.
        if (failure.empty()) return false;
    } else {
        for (std::int32_t& value : r)
            if (!parse_number(field(), value) || value < 0) return false;
    }
    // The end of the name is the rest of the line: no further tab, not empty.
    if (line.empty() || line.find('\t') != std::string_view::npos) return false;
    if (failure.empty())
        put(slot, line, stamp, {r[0], r[1], r[2], r[3], r[4], r[5]});
    else
        put_failure(slot, line, stamp, failure);
    return true;
}

// The line layout is sign, tab, eight hex digits, tab, text. Requiring a size above kRest keeps
// the text from being empty.
bool ResultCache::apply_appended(std::string_view line) {
    constexpr std::size_t kCrcStart = 2, kCrcChars = 8, kRest = kCrcStart + kCrcChars + 1;
    if (line.size() <= kRest || (line[0] != '+' && line[0] != '-') || line[1] != '\t' ||
        line[kRest - 1] != '\t')
        return false;
    std::uint32_t crc = 0;
    const std::string_view text = line.substr(kRest);
    if (!parse_number(line.substr(kCrcStart, kCrcChars), crc, 16) || crc != crc_of(text))
        return false;
    int slot = 0;
    // Reuses the entry parser, which replaces whatever the slot held. Appended entries need not be
    // in slot order.
    if (line[0] == '+') return parse_entry(text, slot);
    if (!parse_number(text, slot) || slot < 0 || slot >= kSlotsPerMonth) return false;
    // Erasing an already empty slot is accepted; only the CRC and slot range decide validity.
    erase(slot);
    return true;
}

// A failure entry gives nothing here; find_failure reports it instead.
std::optional<EchoResults> ResultCache::find(int slot, std::string_view tail,
                                             const app::FileStamp& stamp) const {
    const Entry* entry = entry_for(slot, tail, stamp);
    if (!entry || !entry->failure.empty()) return std::nullopt;
    return entry->results;
}

std::optional<std::string> ResultCache::find_failure(int slot, std::string_view tail,
                                                     const app::FileStamp& stamp) const {
    const Entry* entry = entry_for(slot, tail, stamp);
    if (!entry || entry->failure.empty()) return std::nullopt;
    return entry->failure;
}

const ResultCache::Entry* ResultCache::entry_for(int slot, std::string_view tail,
                                                 const app::FileStamp& stamp) const {
    // slots_ stays empty until the first store, so this check also covers a cache that never
    // stored anything.
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return nullptr;
    const std::optional<Entry>& entry = slots_[slot];
    // Both the name and the stamp must match; any change to either means the picture is decoded
    // again.
    if (!entry || entry->tail != tail || entry->stamp != stamp) return nullptr;
    return &*entry;
}

bool ResultCache::put(int slot, std::string_view tail, const app::FileStamp& stamp,
                      const EchoResults& results) {
    return store(slot, Entry{std::string(tail), stamp, results, {}});
}

bool ResultCache::put_failure(int slot, std::string_view tail, const app::FileStamp& stamp,
                              std::string_view reason) {
    // One line of the file: no tabs or line breaks, and not a novel.
    std::string text(reason.substr(0, kMaxFailureChars));
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    if (text.empty()) text = "unreadable";
    return store(slot, Entry{std::string(tail), stamp, {}, std::move(text)});
}

// Refuses a slot outside the month, an empty tail, a tail holding separators, and a stem with line
// breaks. An identical entry returns false so callers can tell nothing changed, and count_ grows
// only when an empty slot fills.
bool ResultCache::store(int slot, Entry fresh) {
    if (slot < 0 || slot >= kSlotsPerMonth || fresh.tail.empty() ||
        fresh.tail.find_first_of("\r\n\t") != std::string::npos ||
        stem_.find_first_of("\r\n") != std::string::npos)
        return false;
    // Slots are allocated on the first successful store.
    if (slots_.empty()) slots_.resize(kSlotsPerMonth);
    std::optional<Entry>& entry = slots_[slot];
    if (entry == fresh) return false;
    if (!entry) ++count_;
    entry = std::move(fresh);
    return true;
}

bool ResultCache::erase(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size() || !slots_[slot]) return false;
    slots_[slot].reset();
    --count_;
    return true;
}

// The CRC is taken over the output before "end" is added, which matches the body that parse
// hashes. The reservation assumes about 72 bytes per entry line.
std::string ResultCache::serialise() const {
    std::string out(kHeading);
    out += "\r\n";
    out += stem_;
    out += "\r\n";
    out.reserve(out.size() + count_ * 72 + 32);
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
        if (slots_[slot]) append_entry(out, slot, *slots_[slot]);
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", crc_of(out));
    out += kEnd;
    out += '\t';
    put_number(out, count_, '\t');
    out += crc;
    out += "\r\n";
    return out;
}

// Writes the same field order parse_entry reads, each field followed by a tab, so the tail comes
// last.
void ResultCache::append_entry(std::string& out, std::size_t slot, const Entry& entry) const {
    put_number(out, slot, '\t');
    put_number(out, entry.stamp.size, '\t');
    put_number(out, entry.stamp.mtime_ns, '\t');
    put_number(out, entry.stamp.ctime_ns, '\t');
    put_number(out, entry.stamp.identity, '\t');
    if (entry.failure.empty()) {
        for (const std::int32_t value : entry.results.as_array()) put_number(out, value, '\t');
    } else {
        out += kFailed;
        out += '\t';
        out += entry.failure;
        out += '\t';
    }
    out += entry.tail;
    out += "\r\n";
}

// The CRC covers the text without its line break, as apply_appended hashes it after next_line
// strips the break. For an empty slot 5 the result is "-", a tab, the CRC of "5", a tab, "5" and a
// line break.
std::string ResultCache::appended_line(int slot) const {
    std::string text;
    const bool present = slot >= 0 && static_cast<std::size_t>(slot) < slots_.size() &&
                         slots_[static_cast<std::size_t>(slot)];
    if (present) {
        append_entry(text, static_cast<std::size_t>(slot), *slots_[static_cast<std::size_t>(slot)]);
        text.resize(text.size() - 2);  // the line break comes after the checksum's line
    } else {
        text = std::to_string(slot);
    }
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", crc_of(text));
    return std::string(present ? "+" : "-") + "\t" + crc + "\t" + text + "\r\n";
}

void write_cache_file(const std::filesystem::path& path, std::string_view bytes) {
    text::write_file_atomic(path, bytes, text::Flush::Lazy);
}

void append_cache_file(const std::filesystem::path& path, std::string_view lines) {
    text::append_to_file(path, lines);
}

}  // namespace skyquilt::hrofft
