// The subcommands of skyquilt-cli; each file adds its own to the parser.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace skyquilt::cli {

// Options every subcommand shares.
struct CommonOptions {
    std::string workdir = ".";
};

// Each adds its subcommand(s); the callback throws std::exception on failure.
void add_import_command(CLI::App& app, CommonOptions& common);
void add_show_command(CLI::App& app, CommonOptions& common);
void add_render_command(CLI::App& app, CommonOptions& common);
void add_hrofft_command(CLI::App& app, CommonOptions& common);
void add_live_command(CLI::App& app, CommonOptions& common);
void add_upload_command(CLI::App& app, CommonOptions& common);
void add_status_command(CLI::App& app, CommonOptions& common);
void add_serve_command(CLI::App& app, CommonOptions& common);
void add_config_command(CLI::App& app, CommonOptions& common);

}  // namespace skyquilt::cli
