// The web addresses the program opens. Host names are deployment settings, read from the
// optional file "WEBLINKS.INI" in the working folder; the paths are fixed.
#pragma once

#include <filesystem>
#include <string>

namespace skyquilt::model {

struct WebLinks {
    // The network's web site, scheme and host without a final "/".
    std::string network_site = "https://vesk.example.org";
    std::string live_data_caption = "VESK live data";
    std::string meteor_msd_caption = "Meteor MSD";
    std::string meteor_msd_url = "https://meteor-msd.example.org/";
    std::string spectrum_lab_caption = "Spectrum Lab";
    std::string spectrum_lab_url = "https://spectrum-lab.example.org/";
    std::string manalyzer_caption = "MAnalyzer";
    std::string manalyzer_url = "https://manalyzer.example.org/";

    std::string live_data_url() const { return network_site + "/livedata/main.php"; }
    std::string home_url() const { return network_site + "/"; }
    std::string download_url() const { return network_site + "/download.php"; }
    // The coordinates page, always over the secure scheme.
    std::string coordinates_url() const;
    // The host part of network_site ("vesk.example.org"): the caption of the home entry
    // and the end of the upload image's title.
    std::string network_host() const;
    bool operator==(const WebLinks&) const = default;
};

inline constexpr const char* kWebLinksFileName = "WEBLINKS.INI";

// Reads the file's bracketed keys and value lines ("[Network Site]", "[Live Data Caption]",
// "[Meteor MSD Caption]", "[Meteor MSD]", "[Spectrum Lab Caption]", "[Spectrum Lab]",
// "[MAnalyzer Caption]", "[MAnalyzer]"); unknown keys and empty values are ignored, and a
// missing file leaves `links` as it is. Only http and https addresses are taken.
WebLinks load_web_links(const std::filesystem::path& file, WebLinks links = {});

}  // namespace skyquilt::model
