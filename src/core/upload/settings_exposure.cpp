// The rights of UPLOAD.INI, checked before its password is trusted to it.
#include "core/upload/settings_exposure.hpp"

#include <sys/stat.h>

#include <cstdio>

namespace skyquilt::upload {

std::optional<std::string> exposed_settings_warning(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    const unsigned others = st.st_mode & (S_IRWXG | S_IRWXO);
    if (others == 0) return std::nullopt;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    const bool readable = (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
    return file.filename().string() + " (" + file.string() + ") can be " +
           (readable ? "read" : "changed") + " by other users of this computer (mode " + mode +
           ") and holds the upload server's password; mend it with: chmod 600 '" + file.string() +
           "'";
}

}  // namespace skyquilt::upload
