// The web addresses the program opens, and the optional file that sets their host names.
#include "model/web_links.hpp"

#include <system_error>

#include "core/files/line_file.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::model {

namespace {

bool is_web_address(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

std::string without_final_slash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

std::string WebLinks::network_host() const {
    std::string host = network_site;
    const auto scheme = host.find("://");
    if (scheme != std::string::npos) host.erase(0, scheme + 3);
    const auto slash = host.find('/');
    if (slash != std::string::npos) host.erase(slash);
    return host;
}

std::string WebLinks::coordinates_url() const {
    return "https://" + network_host() + "/getlatlongOSM.html";
}

// The error_code keeps a missing or unreadable path from throwing: the defaults passed in come
// back unchanged.
WebLinks load_web_links(const std::filesystem::path& file, WebLinks links) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return links;
    struct Key {
        const char* key;
        std::string WebLinks::*value;
        bool url;
    };
    static const Key keys[] = {
        {"[NETWORK SITE]", &WebLinks::network_site, true},
        {"[LIVE DATA CAPTION]", &WebLinks::live_data_caption, false},
        {"[METEOR MSD CAPTION]", &WebLinks::meteor_msd_caption, false},
        {"[METEOR MSD]", &WebLinks::meteor_msd_url, true},
        {"[SPECTRUM LAB CAPTION]", &WebLinks::spectrum_lab_caption, false},
        {"[SPECTRUM LAB]", &WebLinks::spectrum_lab_url, true},
        {"[MANALYZER CAPTION]", &WebLinks::manalyzer_caption, false},
        {"[MANALYZER]", &WebLinks::manalyzer_url, true},
    };
    text::for_each_line_pair(
        file,
        [&](const std::string& line, const std::string& next) {
            // The key line is normalised before it is compared with the upper-case table, so
            // "[Network Site]" matches "[NETWORK SITE]".
            const std::string key = text::normalised(line);
            for (const auto& k : keys) {
                if (key != k.key) continue;
                const std::string value = text::trim(next);
                // An empty value, or a non-http(s) address for a URL key, is passed over and the
                // field keeps its earlier value; a key given twice ends with the later valid
                // value.
                if (value.empty() || (k.url && !is_web_address(value))) return false;
                // Only the site address loses its final slashes; the other URLs are stored as
                // written.
                links.*k.value =
                    k.value == &WebLinks::network_site ? without_final_slash(value) : value;
                return true;
            }
            return false;
        },
        text::kMaxSettingsLineBytes);
    return links;
}

}  // namespace skyquilt::model
