// The rights of UPLOAD.INI, checked before its password is trusted to it.
#include "core/upload/settings_exposure.hpp"

#include "core/platform/os_file.hpp"

namespace skyquilt::upload {

std::optional<std::string> exposed_settings_warning(const std::filesystem::path& file,
                                                    const std::string& secret) {
    // No exposure reported means no warning. A file others can read is described as "read",
    // otherwise as "changed"; `secret` is only the description placed in the text.
    const auto exposure = app::exposed_to_others(file);
    if (!exposure) return std::nullopt;
    return app::path_text(file.filename()) + " (" + app::path_text(file) + ") can be " +
           (exposure->readable ? "read" : "changed") + " by other users of this computer (mode " +
           exposure->mode + ") and holds " + secret + "; mend it with: chmod 600 '" +
           app::path_text(file) + "'";
}

}  // namespace skyquilt::upload
