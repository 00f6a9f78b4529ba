// The station clock group of the observer page: local time or UT, and the silence warning's
// hours, kept in SKYQUILT.INI beside COLOR.INI.
#include "core/app/program_options.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"
#include "model/pages/station_form.hpp"

namespace skyquilt::model {

namespace {
constexpr int kLongestSilenceHours = 999;  // what the three-character field holds
}

void StationForm::show_program_options() {
    auto& page = window().observer;
    const app::ProgramOptions& options = program().options;
    page.clock_local.checked = !options.clock_ut;
    page.clock_ut.checked = options.clock_ut;
    const bool live = window().menu.LiveMode.present;
    page.clock_local.enabled = !live;
    page.clock_ut.enabled = !live;
    page.silence_hours.text = std::to_string(options.silence_hours);
}

void StationForm::clock_localClick() {
    handle([&] {
        if (!window().menu.LiveMode.present && program().options.clock_ut) {
            program().options.clock_ut = false;
            app::save_program_options(working_path(app::kProgramOptionsFile), program().options);
            ui().event("options", "clock=local");
        }
        show_program_options();
    });
}

void StationForm::clock_utClick() {
    handle([&] {
        if (!window().menu.LiveMode.present && !program().options.clock_ut) {
            program().options.clock_ut = true;
            app::save_program_options(working_path(app::kProgramOptionsFile), program().options);
            ui().event("options", "clock=UT");
        }
        show_program_options();
    });
}

void StationForm::silence_hoursChange(const std::string& text) {
    handle([&] {
        window().observer.silence_hours.text = text;
        const std::string t = text::trim(text);
        // Half-typed or wrong text keeps the hours in force and stays in the field; an
        // empty field is not yet a choice.
        if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos)
            return;
        const int hours = text::lenient_int(t);
        if (hours > kLongestSilenceHours || hours == program().options.silence_hours) return;
        program().options.silence_hours = hours;
        app::save_program_options(working_path(app::kProgramOptionsFile), program().options);
        ui().event("options", "silence-hours=" + std::to_string(hours));
    });
}

}  // namespace skyquilt::model
