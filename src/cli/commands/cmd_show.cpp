// skyquilt-cli show: a monthly count file's counts as 31 lines of 24 numbers.
#include <iostream>
#include <string>

#include "cli/commands.hpp"
#include "core/data/monthly_file.hpp"

namespace skyquilt::cli {

void run_show(const std::string& file) {
    data::MonthMatrix matrix;
    matrix.clear();  // days the file does not hold show as -1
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

}  // namespace skyquilt::cli
