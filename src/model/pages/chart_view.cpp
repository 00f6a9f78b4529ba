// The Skyquilt pictures, the scale bar and the image exports, drawn by the core's chart code.
#include "model/pages/chart_view.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/chart/export.hpp"
#include "core/chart/month_charts.hpp"
#include "core/platform/os_file.hpp"
#include "model/live/live_guard.hpp"
#include "model/model_options.hpp"
#include "model/pages/shell.hpp"

namespace skyquilt::model::pages {

namespace {

// Shown until the font is loaded (and for good if it cannot be).
const chart::Canvas& blank_screen() {
    // Made on first use and kept for the program's life. colorimg() returns it whenever pictures_
    // is empty: before prepare_pictures, or after a font that failed to load.
    static const chart::Canvas canvas(chart::kScreenWidth, chart::kScreenHeight);
    return canvas;
}

// The same for ftp_img(), at the upload picture's size.
const chart::Canvas& blank_upload() {
    static const chart::Canvas canvas(chart::kUploadWidth, chart::kUploadHeight);
    return canvas;
}

}  // namespace

ChartView::ChartView(Model& model) : Subsystem(model) {}
ChartView::~ChartView() = default;

const chart::Canvas& ChartView::colorimg() const {
    return pictures_ ? pictures_->screen : blank_screen();
}

const chart::Canvas& ChartView::ftp_img() const {
    return pictures_ ? pictures_->upload : blank_upload();
}

// The font is loaded at most once: a later call keeps font_ and only builds new pictures at the
// current scale_max. If the Font constructor throws, font_ stays empty and pictures_ is left as it
// was, so the blank canvases go on being shown.
void ChartView::prepare_pictures() {
    try {
        if (!font_) font_ = std::make_unique<chart::Font>(options().font_setting);
        pictures_ = std::make_unique<chart::ChartPictures>(*font_, program().scale_max);
        // The new pictures are white, so the next draw_chart must draw even when its inputs match
        // the last ones. The revision bump makes the window repaint and the encoders encode again.
        drawn_from_.reset();
        ++revision_;
    } catch (const std::exception& e) {
        // Without a font the charts stay blank; everything else works.
        report_error(e.what());
    }
}

// Draws into its own pictures through chart::write_month_charts and never touches pictures_ or
// revision_. It only needs the font, so it works even when the on-screen pictures are blank.
void ChartView::write_month_charts(const std::filesystem::path& count_file,
                                   sources::YearMonth month, int day) {
    if (!font_)
        throw std::runtime_error("The chart of " + app::path_text(count_file.filename()) +
                                 " cannot be drawn: no chart font");
    const std::string host = web_links().network_host();
    chart::write_month_charts(
        {count_file, program().working_folder(), month.month_text(), month.year_text(), day, host},
        *font_, program().observer);
}

// Each showing of the page clears the mute flag, whether or not the warning was due.
// mute_no_data_warning_once therefore silences exactly one showing.
void ChartView::skyquiltShow() {
    handle([&] {
        shell().refresh_os_name();
        auto& page = window().chart;
        page.Label11.visible = false;
        page.ComboBox1.enabled = false;
        page.ComboBox2.enabled = false;
        page.Label20.text = "Live " + program().settings.live_source;
        window().processbar.position = 0;
        auto& net = window().internet;
        // ftp_no_live's visibility marks the lack of a data source. The three upload controls are
        // enabled only while it is hidden.
        const bool no_data = net.ftp_no_live.visible;
        net.save_jpg_ftp.enabled = !no_data;
        net.ftp_start.enabled = !no_data;
        net.jpgeveryday.enabled = !no_data;
        if (no_data && !no_data_warning_muted_)
            inform("Please select Live processing or VESK file !");
        no_data_warning_muted_ = false;
        shell().save_settings();
    });
}

void ChartView::ScrollBar1Change(int position) {
    handle([&] {
        auto& bar = window().chart.ScrollBar1;
        // The requested position is held to the bar's range before it becomes scale_max. For
        // example, with min 0 and max 100, a position of 130 is stored as 100. scale_max is part
        // of DrawnFrom, so a real change forces a redraw.
        bar.position = std::clamp(position, bar.min, bar.max);
        program().scale_max = bar.position;
        draw_chart();
    });
}

void ChartView::draw_chart() {
    handle([&] {
        // Reset first, so that an early return or a failed export leaves png_written() false for
        // this draw.
        png_written_ = false;
        // With no pictures (no font), nothing is drawn and no JPEG is written.
        if (!pictures_) return;
        const auto& p = program();
        DrawnFrom from{
            .matrix = p.matrix,
            .scale_max = p.scale_max,
            .current_month = p.current_month,
            .day = p.date.now.day,
            .month = p.date.now.month,
            .year = p.date.year_text,
            .monthly_file_name = p.monthly_file_name,
            .jpeg_file_name = app::path_text(std::filesystem::path(p.jpg_name).filename()),
            .web_host = web_links().network_host(),
            .observer = p.observer,
        };
        // An empty drawn_from_ never equals `from`, so the first draw after prepare_pictures
        // always traces. When nothing changed, the pixels, the revision and the encoded bytes all
        // stay as they are.
        if (from != drawn_from_) {
            const chart::ChartInputs inputs{
                .matrix = from.matrix,
                .scale_max = from.scale_max,
                .current_month = from.current_month,
                .today_day = from.day,
                .today_month = from.month,
                .today_year = from.year,
                .observer = from.observer,
                .monthly_file_name = from.monthly_file_name,
                .jpeg_file_name = from.jpeg_file_name,
                .web_host = from.web_host,
            };
            chart::tracer(inputs, *font_, *pictures_);
            if (pictures_->upload_drawn) window().internet.ftp_file.text = pictures_->upload_label;
            ++revision_;
            drawn_from_ = std::move(from);
        }
        // Runs on every draw, even one that traced nothing. write_image leaves a file alone when
        // its bytes are the same.
        write_month_jpegs();
        // Live mode writes the month's file, and its PNG, before the reload redraws the chart:
        // the PNG would show the chart of the refresh before (at a start, an empty one). It is
        // written again from the chart just drawn (when its bytes changed).
        if (live_guard().held() && p.current_month)
            save_chart_png(p.date.month_text, p.date.year_text);
    });
}

const std::string& ChartView::Encoded::of(unsigned long at, const chart::Canvas& picture,
                                          void (*encode)(const chart::Canvas&, std::string&)) {
    // An empty revision never equals `at`, so the first call, and the first call after a throwing
    // encoder, always encodes.
    if (revision != at) {
        revision.reset();  // an encoder that throws leaves no bytes taken for this revision
        encode(picture, bytes);
        revision = at;
    }
    return bytes;
}

const std::string& ChartView::encoded_jpeg() {
    return jpeg_.of(revision_, ftp_img(), chart::encode_jpeg);
}

const std::string& ChartView::encoded_png() {
    return png_.of(revision_, colorimg(), chart::encode_png);
}

void ChartView::write_image(const std::filesystem::path& file, std::string_view bytes,
                            bool& wrote) {
    // The month's images and a day's JPEG: a memory of the last few is enough.
    constexpr std::size_t kImagesKept = 8;
    // Once more than eight files are remembered, the memory is dropped. The next write of each
    // file then happens even if its bytes are unchanged.
    if (images_.remembered() > kImagesKept) images_.forget();
    // `wrote` only turns true and never back to false, so one callback can record that any of
    // several files was written.
    wrote = images_.write(file, bytes, text::Flush::Lazy) || wrote;
}

template <class Body>
void ChartView::export_step(const char* what, Body&& body) {
    // Outside a handler, or without the LiveMode menu entry, the export goes through handle, and
    // handle reports each failure.
    if (!in_handler() || !window().menu.LiveMode.present) {
        handle(std::forward<Body>(body));
        return;
    }
    // Keyed by `what`, so write_month_jpegs and save_upload_image share the "jpeg" entry. A
    // success clears the entry and lets the next failure be reported again.
    auto& problems = program().live.export_problems;
    try {
        body();
        problems.erase(what);
    } catch (const std::exception& e) {
        // For a new key, the failure is stored and reported. For the same message again, it is
        // silent. For a different message, it replaces the stored one and is reported.
        const auto [kept, first] = problems.try_emplace(what, e.what());
        if (!first && kept->second == e.what()) return;
        kept->second = e.what();
        report_error(e.what());
    }
}

void ChartView::write_month_jpegs() {
    // Reset before the export, so a failure leaves jpeg_written() false.
    jpeg_written_ = false;
    export_step("jpeg", [&] {
        const auto& d = program().date;
        // The clock is read once, so the file names and the stored date agree. It is stored only
        // if the export did not throw.
        const app::DateTime time = now();
        const chart::ClockReading reading{time.year, time.month, time.day, time.hour, time.minute};
        bool wrote = false;
        const auto result = chart::jpg_autoClick(
            encoded_jpeg(), program().working_folder(), program().observer.name_for_files,
            chart::DateTexts{d.day_text, d.month_text, d.year_text}, reading,
            window().internet.jpgeveryday.checked,
            [&](const auto& file, std::string_view bytes) { write_image(file, bytes, wrote); });
        jpeg_written_ = wrote;
        // The day the next histogram shows is the one read here.
        program().date.now = time;
        program().jpg_name = result.current_jpeg_name;
    });
}

void ChartView::save_upload_image() {
    export_step("jpeg", [&] {
        // Without a data source, nothing is written and no problem is recorded.
        if (window().internet.ftp_no_live.visible) {
            inform("Please select Live processing or VESK file to transfer !");
            return;
        }
        bool wrote = false;
        const auto saved = chart::save_jpg_ftpClick(
            encoded_jpeg(), program().working_folder(), program().jpg_name,
            [&](const auto& file, std::string_view bytes) { write_image(file, bytes, wrote); });
        program().jpg_name = saved.current_jpeg_name;
        // "Saved" only when the file changed; either way the log shows the upload's image.
        note(wrote ? "Saved img/" + saved.current_jpeg_name
                   : "img/" + saved.current_jpeg_name + " unchanged");
    });
}

void ChartView::save_chart_png(const std::string& month_box, const std::string& year_box) {
    export_step("png", [&] {
        bool wrote = false;
        const auto saved = chart::save_chart_png(
            encoded_png(), program().working_folder(), program().observer.name_for_files, month_box,
            year_box,
            [&](const auto& file, std::string_view bytes) { write_image(file, bytes, wrote); });
        // Set only when the export body completes. draw_chart has already set it to false for a
        // failed attempt.
        png_written_ = wrote;
        program().png_name = saved.current_png_name;
    });
}

}  // namespace skyquilt::model::pages
