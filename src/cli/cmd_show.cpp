// skyquilt-cli show: a monthly count file's counts as 31 lines of 24 numbers.
#include <iostream>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "core/data/monthly_file.hpp"

namespace skyquilt::cli {

namespace {

// Prints days 1 to kDays, one line each, with hours 0 to kHours-1 separated by single spaces; the
// whole output is built in one string and written with one flush.
void show(const std::string& file) {
    data::MonthMatrix matrix;
    matrix.clear();  // days the file does not hold show as -1
    // Fills only the days the file holds; the others keep the cleared value.
    data::read_monthly_file(file, matrix);
    std::string out;
    for (int day = 1; day <= data::kDays; ++day) {
        for (int hour = 0; hour < data::kHours; ++hour) {
            if (hour > 0) out += ' ';
            out += std::to_string(matrix.at(day, hour));
        }
        out += '\n';
    }
    std::cout << out << std::flush;
}

}  // namespace

// The file name lives in a shared_ptr because the parser writes it after this function returns.
void add_show_command(CLI::App& app, CommonOptions& common) {
    auto file = std::make_shared<std::string>();
    auto* sub = app.add_subcommand(
        "show",
        "Print a monthly count file's hourly counts: 31 lines (day 1 to 31) of 24 "
        "numbers (hour 0 to 23), -1 for no data");
    sub->add_option("FILE", *file, "The monthly count file")->required();
    sub->add_option("--workdir", common.workdir, "The working folder (default: .)");
    sub->callback([file] { show(*file); });
}

}  // namespace skyquilt::cli
