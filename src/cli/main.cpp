// skyquilt-cli: entry point; parses the command line and reports errors in one line.
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "core/app/platform.hpp"
#include "core/text/printable.hpp"
#include "core/version.hpp"

int main(int argc, char** argv) {
    using namespace skyquilt::cli;
    CLI::App app{std::string(skyquilt::kProgramName) + " command-line tool", "skyquilt-cli"};
    app.set_version_flag("--version", skyquilt::kVersion);
    app.require_subcommand(1);
    CommonOptions common;
    add_import_command(app, common);
    add_show_command(app, common);
    add_render_command(app, common);
    add_hrofft_command(app, common);
    add_live_command(app, common);
    add_upload_command(app, common);
    add_status_command(app, common);
    add_serve_command(app, common);
    add_config_command(app, common);
    try {
        std::vector<std::string> arguments = skyquilt::app::program_arguments(argc, argv);
        std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first
        app.parse(arguments);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::exception& e) {
        // A message may quote a file name or a file's contents: printed without escape codes.
        std::cerr << "skyquilt-cli: error: " << skyquilt::text::printable(e.what()) << '\n';
        return 1;
    }
    return 0;
}
