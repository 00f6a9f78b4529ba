// Looking a name up in the table of named controls.
#include "model/named_controls.hpp"

#include <vector>

namespace skyquilt::model {

std::optional<NamedControl> find_named_control(std::string_view name) {
    static const std::vector<NamedControl> table = [] {
        std::vector<NamedControl> rows;
        const WindowState defaults;
        visit_controls(defaults,
                       [&](const NamedControl& row, const auto&) { rows.push_back(row); });
        return rows;
    }();
    for (const NamedControl& row : table)
        if (row.name == name) return row;
    return std::nullopt;
}

}  // namespace skyquilt::model
