// Settings and file contents for uploads to a test server on 127.0.0.1.
#pragma once

#include <string>

#include "core/upload/upload_job.hpp"
#include "core/upload/upload_settings.hpp"
#include "support/station.hpp"

namespace skyquilt::upload::testing {

// Short time-outs: a test never waits long for a fault to show.
inline UploadSettings local_settings(int port) {
    UploadSettings s = skyquilt::testing::local_server(port);
    s.transfer_timeout_s = 15;
    s.low_speed_time_s = 3;
    return s;
}

// Bytes of every value, line ends and zeros among them: a text-mode transfer would change them.
inline std::string binary_bytes(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (auto& c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    if (size > 4) out.replace(0, 4, "\r\n\n\0", 4);
    return out;
}

inline UploadJob two_file_job(const UploadSettings& settings, std::size_t jpeg_size = 120000) {
    UploadJob job;
    job.settings = settings;
    job.files = {{"JDupont_072026vesk.TXT", "Jul 2026 counts\r\n 1 12 ??? \r\n"},
                 {"JDupont_072026.jpg", binary_bytes(jpeg_size, 7)}};
    return job;
}

}  // namespace skyquilt::upload::testing
