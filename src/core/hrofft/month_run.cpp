// The month run: find the month's pictures, take their results from the cache or decode
// them on every core, and write each changed day file once.
#include "core/hrofft/month_run.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <thread>

#include "core/hrofft/day_file.hpp"
#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/month_pictures.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/hrofft/picture_reader.hpp"
#include "core/hrofft/result_cache.hpp"
#include "core/text/atomic_file.hpp"
#include "core/text/file_lock.hpp"
#include "core/text/line_file.hpp"

namespace skyquilt::hrofft {

namespace {

// Fewer pictures than this are not worth starting threads for.
constexpr std::size_t kThreadedFrom = 4;
constexpr unsigned kMaxThreads = 16;

struct Analysed {
    std::optional<EchoResults> results;
    bool decoded = false;
    std::vector<int> ticks;  // kept only for pictures of today
    std::string problem;
    std::string failure;         // why decoding failed in this run, for the cache
    bool known_failure = false;  // the cache says it failed, and it has not changed since
};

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

void decode_pictures(const std::vector<MonthPicture>& pictures,
                     const std::vector<std::size_t>& jobs, std::vector<Analysed>& out,
                     const MonthRunRequest& request) {
    std::atomic<std::size_t> next{0}, done{0};
    const auto work = [&](bool reports) {
        PictureReader* reader = nullptr;
        try {
            reader = &thread_reader();
        } catch (const std::exception&) {
            return;  // the pictures this thread would have taken are reported below
        }
        for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) {
            const MonthPicture& picture = pictures[jobs[j]];
            Analysed& a = out[jobs[j]];
            try {
                EchoAnalysis analysis = analyse_rows(reader->read(picture.path));
                a.results = analysis.results;
                a.decoded = true;
                if (picture.day == request.today) a.ticks = std::move(analysis.ticks);
            } catch (const std::exception& e) {
                a.failure = e.what();
                a.problem = picture.path + ": " + a.failure;
            }
            const std::size_t finished = done.fetch_add(1) + 1;
            if (reports && request.progress) request.progress(finished, jobs.size());
        }
    };
    const unsigned threads = thread_count(request.threads, jobs.size());
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work, false);
        work(true);
    }
    for (const std::size_t j : jobs) {
        Analysed& a = out[j];
        if (!a.decoded && a.problem.empty())
            a.problem = pictures[j].path + ": not enough memory to read the picture";
    }
}

// Writes each day file that has results; returns the day files that could not be read or
// written, with the reason.
std::vector<std::string> write_day_files(const std::vector<MonthPicture>& pictures,
                                         const std::vector<Analysed>& analysed,
                                         const PictureMonth& month, const MonthRunRequest& request,
                                         MonthRunResult& result) {
    std::array<std::optional<DaySlots>, 31> days;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!analysed[i].results) continue;
        const MonthPicture& p = pictures[i];
        auto& day = days[p.day - 1];
        if (!day) day.emplace();
        (*day)[p.hour * kSlotsPerHour + p.slot] = analysed[i].results;
        result.last_picture = p.path;
    }
    std::vector<std::string> failures;
    for (int d = 1; d <= 31; ++d) {
        if (days[d - 1]) {
            const std::filesystem::path file =
                request.data_folder /
                day_file_name(request.name_for_files, month.month, d, month.year);
            try {
                std::error_code ec;
                std::optional<std::string> existing;
                if (std::filesystem::exists(file, ec)) existing = text::read_file(file);
                const std::string bytes =
                    update_day_file(existing ? &*existing : nullptr, *days[d - 1]);
                if (existing != bytes) text::write_file_atomic(file, bytes);
            } catch (const std::exception& e) {
                failures.push_back(e.what());
            }
        }
        if (request.day_done) request.day_done(d);
    }
    return failures;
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

// The ticks of the last analysed picture of today, decoding it again if it came from the
// cache.
std::vector<int> strip_ticks(const std::vector<MonthPicture>& pictures,
                             std::vector<Analysed>& analysed, int today) {
    for (std::size_t i = pictures.size(); i-- > 0;) {
        if (pictures[i].day != today || !analysed[i].results) continue;
        if (analysed[i].decoded) return analysed[i].ticks;
        try {
            return analyse_rows(thread_reader().read(pictures[i].path)).ticks;
        } catch (const std::exception&) {
            return {};
        }
    }
    return {};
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

// The cache file as read at the start of the run, and the stamp it had then.
struct LoadedCache {
    std::optional<ResultCache> cache;
    std::optional<FileStamp> stamp;
};

// The picture folder as one spelling whatever way it was given (relative, with "." or
// "..", through a symbolic link), so that the cache serves them all.
std::string canonical_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path canonical =
        std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
    if (ec) return folder.string();
    std::string text = canonical.string();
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

// A cache of other pictures (another folder or prefix) is of no use for these.
LoadedCache load_cache(const std::filesystem::path& file, const std::string& stem,
                       const std::string& stem_name) {
    LoadedCache loaded;
    loaded.stamp = file_stamp(file);
    if (!loaded.stamp) return loaded;
    try {
        auto cache = ResultCache::parse(text::read_file(file));
        if (cache && same_pictures(cache->stem(), stem, stem_name)) loaded.cache = std::move(cache);
    } catch (const std::exception&) {
        // an unreadable cache only costs the decoding it would save
    }
    return loaded;
}

// Brings the cache to the month's settled pictures and their results, and writes it when
// that changed anything. Called under the data folder's lock: a cache another run saved
// since this one read it is read again, so that its entries are kept.
void update_cache(const std::filesystem::path& file, LoadedCache loaded, const std::string& stem,
                  const std::string& stem_name, const std::vector<MonthPicture>& pictures,
                  const std::vector<Analysed>& analysed, const MonthRunRequest& request,
                  MonthRunResult& result) {
    if (file_stamp(file) != loaded.stamp) loaded = load_cache(file, stem, stem_name);
    bool changed = !loaded.cache;
    ResultCache cache = loaded.cache ? std::move(*loaded.cache) : ResultCache(stem);
    changed |= cache.set_stem(stem);  // a cache found under another spelling is respelt
    const std::int64_t settled_before = now_ns() - request.cache_settle.count();
    std::vector<bool> kept(kSlotsPerMonth, false);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Analysed& a = analysed[i];
        const int slot = pictures[i].index();
        if (a.known_failure) {
            kept[slot] = true;
            continue;
        }
        if (pictures[i].stamp.mtime_ns > settled_before) continue;
        if (a.results) {
            kept[slot] = true;
            changed |= cache.put(slot, tail_of(pictures[i]), pictures[i].stamp, *a.results);
        } else if (!a.failure.empty()) {
            kept[slot] = true;
            changed |= cache.put_failure(slot, tail_of(pictures[i]), pictures[i].stamp, a.failure);
        }
    }
    for (int slot = 0; slot < kSlotsPerMonth; ++slot)
        if (!kept[slot]) changed |= cache.erase(slot);
    if (!changed) return;
    try {
        write_cache_file(file, cache.serialise());
    } catch (const std::exception& e) {
        result.problems.push_back(std::string("The results cache was not saved: ") + e.what());
    }
}

}  // namespace

MonthRunResult analyse_month(const MonthRunRequest& request) {
    const PictureMonth month = month_of(request.picture);
    const std::vector<MonthPicture> pictures = find_month_pictures(month);
    MonthRunResult result;
    result.pictures = pictures.size();

    const std::filesystem::path cache_file =
        request.data_folder / cache_file_name(month.month, month.year);
    const std::string stem = canonical_folder(month.folder) + month.stem_name;
    LoadedCache cache;
    if (request.use_cache) cache = load_cache(cache_file, stem, month.stem_name);

    std::vector<Analysed> analysed(pictures.size());
    std::vector<std::size_t> jobs;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Analysed& a = analysed[i];
        if (cache.cache) {
            const int slot = pictures[i].index();
            a.results = cache.cache->find(slot, tail_of(pictures[i]), pictures[i].stamp);
            if (!a.results) {
                if (auto failure =
                        cache.cache->find_failure(slot, tail_of(pictures[i]), pictures[i].stamp)) {
                    a.known_failure = true;
                    result.problems.push_back(pictures[i].path + ": " + *failure +
                                              " (not read again until it changes)");
                    continue;
                }
            }
        }
        if (a.results)
            ++result.from_cache;
        else
            jobs.push_back(i);
    }
    decode_pictures(pictures, jobs, analysed, request);
    for (const std::size_t j : jobs) {
        if (analysed[j].decoded)
            ++result.decoded;
        else
            result.problems.push_back(analysed[j].problem);
    }

    // From reading the day files to renaming the last file made from them, no other run of
    // this program may change them.
    const text::FolderLock lock(request.data_folder);
    const std::vector<std::string> failures =
        write_day_files(pictures, analysed, month, request, result);
    if (!failures.empty()) throw MonthRunError(day_files_message(failures), std::move(result));
    if (request.today >= 1) result.strip_ticks = strip_ticks(pictures, analysed, request.today);
    if (request.outputs) request.outputs();
    if (request.use_cache)
        update_cache(cache_file, std::move(cache), stem, month.stem_name, pictures, analysed,
                     request, result);
    return result;
}

}  // namespace skyquilt::hrofft
