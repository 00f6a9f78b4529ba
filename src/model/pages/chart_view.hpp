// The two Skyquilt pictures, the scale bar beside the on-screen chart and the image exports.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/chart/canvas.hpp"
#include "core/chart/font.hpp"
#include "core/chart/tracer.hpp"
#include "core/data/month_matrix.hpp"
#include "core/hrofft/written_files.hpp"
#include "core/sources/year_month.hpp"
#include "core/station/observer.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::pages {

class ChartView : public Subsystem {
  public:
    explicit ChartView(Model& model);
    ~ChartView();

    // `colorimg` (371 x 251) and `ftp_img` (700 x 220): RGB888 rows, see chart::Canvas.
    const chart::Canvas& colorimg() const;
    const chart::Canvas& ftp_img() const;
    // Bumped at every redraw, so the window repaints the pictures only when they changed.
    unsigned long revision() const { return revision_; }

    void skyquiltShow();
    // The next showing of the page leaves out its "no data" warning: a live start that failed
    // just said why, and the user did choose a source.
    void mute_no_data_warning_once() { no_data_warning_muted_ = true; }
    // The user moved the scale bar (position 0 at the top).
    void ScrollBar1Change(int position);
    // Redraws both pictures from the state, then the month's JPEGs.
    void draw_chart();
    // The month's JPEG (and the day's, when chosen) of the upload image.
    void write_month_jpegs();
    // The upload image as the JPEG the server gets.
    void save_upload_image();
    // The PNG of the on-screen chart, named from the month and year box texts.
    void save_chart_png(const std::string& month_box, const std::string& year_box);

    // A month other than the one shown (an ended month) drawn from its count file and
    // written as its chart PNG and JPEG; the pictures on screen stay as they are. Throws
    // std::runtime_error when it cannot be read, drawn or written.
    void write_month_charts(const std::filesystem::path& count_file, sources::YearMonth month,
                            int day);

    // Start-up step 6: both pictures white, the on-screen chart's captions drawn.
    void prepare_pictures();

    // Whether the last draw_chart wrote the chart's PNG (its bytes changed).
    bool png_written() const { return png_written_; }
    // Whether the last drawing wrote a month's JPEG (the upload image, the day's copy).
    bool jpeg_written() const { return jpeg_written_; }

  private:
    // Runs an export (JPEG or PNG). Inside live mode's ticks the same failure (a full disk)
    // would recur at every tick: it is reported once, until that export succeeds again, and
    // the tick goes on with the rest of its work. A user's own click reports every failure.
    template <class Body>
    void export_step(const char* what, Body&& body);

    // What the pictures were last drawn from: the same inputs draw the same pixels, so a
    // reload that finds the month as it was neither draws nor writes anything.
    struct DrawnFrom {
        data::MonthMatrix matrix;
        std::int32_t scale_max = 0;
        bool current_month = false;
        int day = 0, month = 0;
        std::string year, monthly_file_name, jpeg_file_name, web_host;
        app::Observer observer;
        bool operator==(const DrawnFrom&) const = default;
    };
    // A picture's encoded bytes, made again only when the picture was redrawn.
    struct Encoded {
        std::optional<unsigned long> revision;
        std::string bytes;
        // The bytes of `picture` at `revision`, encoded again only when it changed.
        const std::string& of(unsigned long revision, const chart::Canvas& picture,
                              void (*encode)(const chart::Canvas&, std::string&));
    };
    const std::string& encoded_jpeg();
    const std::string& encoded_png();
    // Writes an image file only when its bytes change (without a disk flush: a start writes
    // the images again); remembers whether it wrote.
    void write_image(const std::filesystem::path& file, std::string_view bytes, bool& wrote);

    std::unique_ptr<chart::Font> font_;
    std::unique_ptr<chart::ChartPictures> pictures_;
    unsigned long revision_ = 0;
    std::optional<DrawnFrom> drawn_from_;
    Encoded jpeg_, png_;
    hrofft::WrittenFiles images_;
    bool png_written_ = false;
    bool jpeg_written_ = false;
    bool no_data_warning_muted_ = false;
};

}  // namespace skyquilt::model::pages
