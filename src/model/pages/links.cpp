// Exit, the About box and the "Web Links" menu.
#include "model/pages/links.hpp"

#include "model/live/live_guard.hpp"

namespace skyquilt::model::pages {

void Links::Exit1Click() {
    // A station left running for weeks is not ended by a slip of the mouse.
    if (live_guard().held()) {
        window().exit_question =
            "Live mode " + program().settings.live_source +
            " is running: quitting stops it (counts, charts and uploads). Quit anyway?";
        return;
    }
    window().close_requested = true;
}

void Links::exit_answered(bool quit) {
    window().exit_question.clear();
    if (quit) window().close_requested = true;
}

void Links::About1Click() { window().about_visible = true; }

void Links::AboutClose() { window().about_visible = false; }

void Links::LiveData1Click() { browser().open_url(web_links().live_data_url()); }
void Links::VeskSite1Click() { browser().open_url(web_links().home_url()); }
void Links::MeteorMSDSoft1Click() { browser().open_url(web_links().meteor_msd_url); }
void Links::SpectrumLabLink1Click() { browser().open_url(web_links().spectrum_lab_url); }
void Links::MAnalyzer1Click() { browser().open_url(web_links().manalyzer_url); }
void Links::HROFFT2Click() { browser().open_url(web_links().download_url()); }

void Links::load_settings() {
    try {
        web_links() = load_web_links(working_path(kWebLinksFileName), web_links());
    } catch (const std::exception& e) {
        // The links are a convenience: a bad file must not stop the start-up.
        report_error(e.what());
    }
    set_menu_captions();
}

void Links::set_menu_captions() {
    auto& m = window().menu;
    const auto& l = web_links();
    m.LiveData1.text = l.live_data_caption;
    m.VeskSite1.text = l.network_site;
    m.MeteorMSDSoft1.text = l.meteor_msd_caption;
    m.SpectrumLabLink1.text = l.spectrum_lab_caption;
    m.MAnalyzer1.text = l.manalyzer_caption;
}

}  // namespace skyquilt::model::pages
