// A month of pictures kept in memory between runs.
#include "core/hrofft/live_month.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/hrofft/picture_reader.hpp"
#include "core/platform/file_lock.hpp"
#include "core/platform/os_file.hpp"

namespace skyquilt::hrofft {

namespace {

// Fewer pictures than this are not worth starting threads for.
constexpr std::size_t kThreadedFrom = 4;
constexpr unsigned kMaxThreads = 16;
// Known pictures examined again at each run that does not look at everything: a picture
// rewritten in place is found within (pictures / this) runs.
constexpr std::size_t kRecheckedPerRun = 24;
// Appended cache lines beyond this (or beyond half the entries) make the next save a
// whole file again, so that the file stays about the size of its entries.
constexpr std::size_t kAppendedLinesKept = 64;

unsigned thread_count(unsigned wanted, std::size_t jobs) {
    unsigned n = wanted ? wanted : std::max(1u, std::thread::hardware_concurrency());
    n = std::min(n, kMaxThreads);
    if (jobs < kThreadedFrom) n = 1;
    return static_cast<unsigned>(std::min<std::size_t>(n, std::max<std::size_t>(jobs, 1)));
}

// Each thread keeps its reader, and with it its buffers, from one run to the next.
PictureReader& thread_reader() {
    thread_local PictureReader reader;
    return reader;
}

// The end of a picture's path after the stem: "DDhhmm.PNG".
std::string_view tail_of(const MonthPicture& picture) {
    constexpr std::size_t kTail = 10;
    return std::string_view(picture.path).substr(picture.path.size() - kTail);
}

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The picture folder as one spelling whatever way it was given (relative, with "." or
// "..", through a symbolic link), so that the cache serves them all.
std::string canonical_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path canonical =
        std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
    if (ec) return app::path_text(folder);
    std::string text = app::path_text(canonical);
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// Whether a stem stored by an earlier run names these pictures: the same stem, or the same
// prefix in the same folder spelt another way (caches written before folders were made
// canonical).
bool same_pictures(const std::string& stored, const std::string& stem,
                   const std::string& stem_name) {
    if (stored == stem) return true;
    const std::size_t sep = stored.rfind('/');
    const std::string name = sep == std::string::npos ? stored : stored.substr(sep + 1);
    if (name != stem_name) return false;
    const std::string folder = sep == std::string::npos ? "" : stored.substr(0, sep + 1);
    return canonical_folder(folder) + stem_name == stem;
}

std::string day_files_message(const std::vector<std::string>& failures) {
    constexpr std::size_t kShown = 3;
    std::string message = std::to_string(failures.size()) +
                          (failures.size() == 1 ? " day file" : " day files") +
                          " could not be written, so the level files and the monthly count "
                          "file were not written: ";
    for (std::size_t i = 0; i < failures.size() && i < kShown; ++i)
        message += (i ? "; " : "") + failures[i];
    if (failures.size() > kShown)
        message += "; and " + std::to_string(failures.size() - kShown) + " more";
    return message;
}

int hour_index(const MonthPicture& p) { return (p.day - 1) * 24 + p.hour; }

}  // namespace

void LiveMonth::forget() { *this = LiveMonth{}; }

MonthRunResult LiveMonth::run(const MonthRunRequest& request, Look look) {
    try {
        return run_once(request, look);
    } catch (...) {
        // What the memory holds of the day files and the cache is no longer known to match
        // them.
        forget();
        throw;
    }
}

std::filesystem::path LiveMonth::day_path(int day) const {
    return data_folder_ / day_file_name(name_for_files_, month_.month, day, month_.year);
}

void LiveMonth::begin(const MonthRunRequest& request, const PictureMonth& month) {
    forget();
    data_folder_ = request.data_folder;
    name_for_files_ = request.name_for_files;
    folder_ = app::path_text(month.folder);
    stem_ = canonical_folder(month.folder) + month.stem_name;
    month_ = month;
    use_cache_ = request.use_cache;
    slots_.resize(kSlotsPerMonth);
    valid_ = true;
    if (!use_cache_) return;
    // A cache of other pictures (another folder or prefix) is of no use for these.
    const std::filesystem::path file = data_folder_ / cache_file_name(month.month, month.year);
    cache_stamp_ = app::file_stamp(file);
    if (!cache_stamp_) return;
    try {
        auto cache = ResultCache::parse(text::read_file(file));
        if (cache && same_pictures(cache->stem(), stem_, month.stem_name))
            cache_ = std::move(cache);
    } catch (const std::exception&) {
        // an unreadable cache only costs the decoding it would save
    }
}

MonthRunResult LiveMonth::run_once(const MonthRunRequest& request, Look look) {
    const PictureMonth month = month_of(request.picture);
    const bool same_month =
        valid_ && month.month == month_.month && month.year == month_.year &&
        app::path_text(month.folder) == folder_ && month.stem_name == month_.stem_name &&
        request.data_folder == data_folder_ && request.name_for_files == name_for_files_ &&
        request.use_cache == use_cache_;
    if (look == Look::everything || !same_month) {
        look = Look::everything;
        begin(request, month);
    }
    MonthRunResult result;
    const std::vector<int> changed = examine(request, look);

    // Known failures first, in slot order, then what this run could not read.
    std::vector<int> jobs;
    for (const int slot : changed) {
        Slot& s = slots_[slot];
        if (s.picture && !s.results && !s.known_failure) jobs.push_back(slot);
    }
    for (int slot = 0; slot < kSlotsPerMonth; ++slot) {
        const Slot& s = slots_[slot];
        if (s.picture && s.known_failure)
            result.problems.push_back(s.picture->path + ": " + s.failure +
                                      " (not read again until it changes)");
    }
    decode(jobs, request, result);
    const Slot* last = nullptr;
    std::size_t with_results = 0;
    for (const Slot& s : slots_) {
        if (!s.picture) continue;
        ++result.pictures;
        if (!s.results) continue;
        ++with_results;
        last = &s;
    }
    if (last) result.last_picture = last->picture->path;
    result.from_cache = with_results - result.decoded;

    // From reading the day files to renaming the last file made from them, no other run of
    // this program may change them.
    const text::FolderLock lock(request.data_folder);
    const std::vector<std::string> failures = write_day_files(request);
    if (!failures.empty()) throw MonthRunError(day_files_message(failures), std::move(result));
    if (request.today >= 1) result.strip_ticks = strip_ticks(request.today);
    if (request.outputs) request.outputs();
    // Pictures changed too recently may still be being written: they are examined again at
    // the next run and not cached until then, so that a picture rewritten within the file
    // system's time resolution is never taken for the old.
    const std::int64_t settled_before = now_ns() - request.cache_settle.count();
    std::vector<int> pending = std::move(settling_);
    pending.insert(pending.end(), changed.begin(), changed.end());
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    if (use_cache_) save_cache(pending, look == Look::everything, settled_before, result);
    settling_.clear();
    for (int slot = 0; slot < kSlotsPerMonth; ++slot) {
        const Slot& s = slots_[slot];
        if (s.picture && s.picture->stamp.mtime_ns > settled_before) settling_.push_back(slot);
    }
    return result;
}

std::vector<int> LiveMonth::examine(const MonthRunRequest& request, Look look) {
    std::vector<int> changed;
    if (look == Look::everything) {
        examine_everything(request, changed);
    } else {
        // The picture of the request, then the ones still settling, a few known ones in turn
        // and, once an hour, the folder's names.
        const std::string path = app::path_text(request.picture);
        const std::string name =
            path.compare(0, folder_.size(), folder_) == 0 ? path.substr(folder_.size()) : "";
        const auto named = picture_slot(name, month_.stem_name);
        if (named) {
            const int slot = named->index();
            std::vector<std::string> paths{folder_ + name};
            if (slots_[slot].picture && slots_[slot].picture->path != paths[0])
                paths.push_back(slots_[slot].picture->path);
            std::sort(paths.begin(), paths.end());
            examine_slot(slot, paths, changed);
        }
        for (const int slot : settling_)
            if (slots_[slot].picture) examine_slot(slot, {slots_[slot].picture->path}, changed);
        for (std::size_t n = 0, looked = 0; n < slots_.size() && looked < kRecheckedPerRun; ++n) {
            const int slot = static_cast<int>(next_recheck_++ % slots_.size());
            if (!slots_[slot].picture) continue;
            ++looked;
            examine_slot(slot, {slots_[slot].picture->path}, changed);
        }
        const int hour = named ? hour_index(*named) : -1;
        if (look == Look::new_names || hour != listed_hour_) {
            examine_names(changed);
            listed_hour_ = hour;
        }
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    }
    // A changed picture's results come from the cache when it holds them for its stamp.
    for (const int slot : changed) {
        Slot& s = slots_[slot];
        if (s.picture) dirty_days_[s.picture->day - 1] = true;
        if (!s.picture || s.results || !cache_) continue;
        s.results = cache_->find(slot, tail_of(*s.picture), s.picture->stamp);
        if (s.results) continue;
        if (auto failure = cache_->find_failure(slot, tail_of(*s.picture), s.picture->stamp)) {
            s.failure = std::move(*failure);
            s.known_failure = true;
        }
    }
    // A picture that failed while it was still being written is read again.
    for (int slot = 0; slot < kSlotsPerMonth; ++slot) {
        Slot& s = slots_[slot];
        if (s.picture && !s.results && !s.known_failure && !s.failure.empty() &&
            !std::binary_search(changed.begin(), changed.end(), slot)) {
            s.failure.clear();
            changed.insert(std::upper_bound(changed.begin(), changed.end(), slot), slot);
        }
    }
    return changed;
}

void LiveMonth::examine_everything(const MonthRunRequest& request, std::vector<int>& changed) {
    for (MonthPicture& picture : find_month_pictures(month_)) {
        const int slot = picture.index();
        slots_[slot].picture = std::move(picture);
        changed.push_back(slot);
    }
    const std::string path = app::path_text(request.picture);
    const auto named =
        picture_slot(path.substr(std::min(folder_.size(), path.size())), month_.stem_name);
    listed_hour_ = named ? hour_index(*named) : -1;
    // Every day file with results is written again from them, as a run from scratch does.
    dirty_days_.fill(true);
}

void LiveMonth::examine_names(std::vector<int>& changed) {
    std::vector<MonthPicture> names = list_month_picture_names(month_);
    std::vector<bool> listed(kSlotsPerMonth, false);
    for (std::size_t i = 0; i < names.size();) {
        const int slot = names[i].index();
        std::vector<std::string> paths;
        for (; i < names.size() && names[i].index() == slot; ++i)
            paths.push_back(std::move(names[i].path));
        listed[slot] = true;
        const auto& known = slots_[slot].picture;
        // A known picture under the first name of its slot is examined in its turn.
        if (known && known->path == paths.front()) continue;
        examine_slot(slot, paths, changed);
    }
    for (int slot = 0; slot < kSlotsPerMonth; ++slot)
        if (slots_[slot].picture && !listed[slot]) examine_slot(slot, {}, changed);
}

void LiveMonth::examine_slot(int slot, const std::vector<std::string>& paths,
                             std::vector<int>& changed) {
    Slot& s = slots_[slot];
    for (const std::string& path : paths) {
        const auto stamp = app::file_stamp(path);
        if (!stamp) continue;
        if (s.picture && s.picture->path == path && s.picture->stamp == *stamp) return;
        const int day = slot / kSlotsPerDay + 1;
        const int hour = slot % kSlotsPerDay / kSlotsPerHour;
        s = Slot{MonthPicture{day, hour, slot % kSlotsPerHour, path, *stamp}, {}, {}, false};
        changed.push_back(slot);
        return;
    }
    // Gone: its line in the day file stays as it was written.
    if (!s.picture) return;
    s = Slot{};
    changed.push_back(slot);
}

void LiveMonth::decode(const std::vector<int>& jobs, const MonthRunRequest& request,
                       MonthRunResult& result) {
    struct Decoded {
        std::optional<EchoAnalysis> analysis;
        std::string failure;
    };
    std::vector<Decoded> out(jobs.size());
    std::atomic<std::size_t> next{0}, done{0};
    std::size_t reported = 0;  // written by the calling thread only
    const auto work = [&](bool reports) {
        PictureReader* reader = nullptr;
        try {
            reader = &thread_reader();
        } catch (const std::exception&) {
            return;  // the pictures this thread would have taken are reported below
        }
        for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) {
            try {
                out[j].analysis = analyse_rows(reader->read(slots_[jobs[j]].picture->path));
            } catch (const std::exception& e) {
                out[j].failure = e.what();
            }
            const std::size_t finished = done.fetch_add(1) + 1;
            if (reports && request.progress) {
                request.progress(finished, jobs.size());
                reported = finished;
            }
        }
    };
    const unsigned threads = thread_count(request.threads, jobs.size());
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work, false);
        work(true);
    }
    // The helpers may have taken every picture the calling thread would have reported:
    // the end is always reported, whatever the timing.
    if (request.progress && !jobs.empty() && reported < jobs.size())
        request.progress(jobs.size(), jobs.size());
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        Slot& s = slots_[jobs[j]];
        if (out[j].analysis) {
            s.results = out[j].analysis->results;
            ++result.decoded;
            if (s.picture->day == request.today && jobs[j] >= ticks_slot_) {
                ticks_slot_ = jobs[j];
                ticks_stamp_ = s.picture->stamp;
                ticks_ = std::move(out[j].analysis->ticks);
            }
            continue;
        }
        const bool ran = !out[j].failure.empty();
        s.failure = ran ? out[j].failure : "not enough memory to read the picture";
        result.problems.push_back(s.picture->path + ": " + s.failure);
        if (!ran) s.failure.clear();  // not the picture's fault: not kept in the cache
    }
}

std::vector<std::string> LiveMonth::write_day_files(const MonthRunRequest& request) {
    std::vector<std::string> failures;
    for (int d = 1; d <= 31; ++d) {
        Day& day = days_[d - 1];
        const std::filesystem::path file = day_path(d);
        try {
            // A day file another run changed (its stamp is not the one this memory left) is
            // read again, and its day's results are put into it again.
            const std::optional<app::FileStamp> stamp = app::file_stamp(file);
            if (!day.known || stamp != day.stamp) {
                day = Day{};
                std::error_code ec;
                if (stamp || std::filesystem::exists(file, ec)) {
                    try {
                        day.bytes = text::read_file(file);
                        day.hours = sum_day_file(day.bytes);
                    } catch (const std::exception& e) {
                        day.unreadable = e.what();
                    }
                } else if (ec) {
                    day.unreadable = "Cannot read " + app::path_text(file) + ": " + ec.message();
                }
                day.stamp = stamp;
                day.known = true;
                dirty_days_[d - 1] = true;
            }
            if (dirty_days_[d - 1]) {
                DaySlots slots;
                bool any = false;
                for (int k = 0; k < kSlotsPerDay; ++k) {
                    slots[k] = slots_[(d - 1) * kSlotsPerDay + k].results;
                    any |= slots[k].has_value();
                }
                if (any) {
                    if (!day.unreadable.empty()) throw std::runtime_error(day.unreadable);
                    const bool exists = day.hours.has_value();
                    std::string bytes = update_day_file(exists ? &day.bytes : nullptr, slots);
                    if (!exists || bytes != day.bytes) {
                        text::write_file_atomic(file, bytes);
                        day.bytes = std::move(bytes);
                        day.hours = sum_day_file(day.bytes);
                        day.stamp = app::file_stamp(file);
                    }
                }
                dirty_days_[d - 1] = false;
            }
        } catch (const std::exception& e) {
            failures.push_back(e.what());
            day.known = false;
        }
        if (request.day_done) request.day_done(d);
    }
    return failures;
}

MonthDays LiveMonth::days() const {
    MonthDays days;
    for (int d = 1; d <= 31; ++d) {
        const Day& day = days_[d - 1];
        if (!day.unreadable.empty()) throw std::runtime_error(day.unreadable);
        days[d - 1] = day.hours;
    }
    return days;
}

std::vector<int> LiveMonth::strip_ticks(int today) {
    for (int slot = kSlotsPerMonth; slot-- > 0;) {
        const Slot& s = slots_[slot];
        if (!s.picture || s.picture->day != today || !s.results) continue;
        if (slot == ticks_slot_ && s.picture->stamp == ticks_stamp_) return ticks_;
        try {
            std::vector<int> ticks = analyse_rows(thread_reader().read(s.picture->path)).ticks;
            ticks_slot_ = slot;
            ticks_stamp_ = s.picture->stamp;
            ticks_ = ticks;
            return ticks;
        } catch (const std::exception&) {
            return {};
        }
    }
    return {};
}

void LiveMonth::save_cache(const std::vector<int>& pending, bool everything,
                           std::int64_t settled_before, MonthRunResult& result) {
    const std::filesystem::path file = data_folder_ / cache_file_name(month_.month, month_.year);
    // A cache another run saved since this memory read or wrote it, or one found under
    // another spelling of the folder, is made again from the memory, which knows every
    // picture of the month, and written whole.
    const bool stale = !cache_ || !cache_stamp_ || cache_->stem() != stem_ ||
                       app::file_stamp(file) != cache_stamp_;
    if (stale) cache_ = ResultCache(stem_);
    std::vector<int> changes;
    const auto consider = [&](int slot) {
        Slot& s = slots_[slot];
        bool stored = false;
        if (s.picture && s.known_failure) {
            stored = cache_->put_failure(slot, tail_of(*s.picture), s.picture->stamp, s.failure);
        } else if (s.picture && s.picture->stamp.mtime_ns <= settled_before && s.results) {
            stored = cache_->put(slot, tail_of(*s.picture), s.picture->stamp, *s.results);
        } else if (s.picture && s.picture->stamp.mtime_ns <= settled_before && !s.failure.empty()) {
            stored = cache_->put_failure(slot, tail_of(*s.picture), s.picture->stamp, s.failure);
            s.known_failure = true;  // as the next run would find it in the cache
        } else {
            stored = cache_->erase(slot);
        }
        if (stored) changes.push_back(slot);
    };
    if (stale || everything) {
        for (int slot = 0; slot < kSlotsPerMonth; ++slot) consider(slot);
    } else {
        for (const int slot : pending) consider(slot);
    }
    if (changes.empty() && !stale) return;
    const bool whole = stale || appended_lines_ + changes.size() >
                                    std::max(kAppendedLinesKept, cache_->size() / 2);
    try {
        if (whole) {
            write_cache_file(file, cache_->serialise());
            appended_lines_ = 0;
        } else {
            std::string lines;
            for (const int slot : changes) lines += cache_->appended_line(slot);
            append_cache_file(file, lines);
            appended_lines_ += changes.size();
        }
        cache_stamp_ = app::file_stamp(file);
    } catch (const std::exception& e) {
        cache_stamp_.reset();  // what the file holds now is not known: written whole next
        result.problems.push_back(std::string("The results cache was not saved: ") + e.what());
    }
}

}  // namespace skyquilt::hrofft
