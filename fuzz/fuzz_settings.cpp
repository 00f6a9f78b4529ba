// Any bytes as the settings file and as the observer station file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/station/observer.hpp"
#include "core/station/settings.hpp"
#include "fuzz_scratch.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skyquilt;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    app::load_settings(fuzzing::write_scratch("COLOR.INI", bytes), app::Settings{});
    app::load_observer(fuzzing::write_scratch("OBSERVER.INI", bytes));
    return 0;
}
