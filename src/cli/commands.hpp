// The subcommands of skyquilt-cli: what each does with what the command line gave it.
// command_line.cpp reads the command line; it is the one file that includes the parser, whose
// header alone costs seconds of compile time in every file that includes it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/station/station_folder.hpp"

namespace skyquilt::cli {

// Options every subcommand shares.
struct CommonOptions {
    std::string workdir = ".";
};

// The station of --workdir, by the one rule (app::StationFolder::given: the folder given is
// the station). When its COLOR.INI names another folder, says so in one line on stderr.
// Throws std::runtime_error when the folder does not exist.
app::StationFolder station_folder(const CommonOptions& common);

// Thrown by a command that has said why it failed itself: the program ends with `code` and
// no further message.
struct QuietFailure {
    int code = 1;
};

struct ImportArgs {
    std::string source;
    std::string path;
    std::string month;     // YYYY-MM, empty for the clock's month
    std::string day;       // YYYY-MM-DD, empty for today (meteorv8 only)
    bool replace = false;  // hours counted in the file may become ??? (no count)
};
void run_import(const ImportArgs& args, const CommonOptions& common);

void run_show(const std::string& file);

struct RenderArgs {
    std::string file;
    int day = 0;           // 0: the clock's day of the month
    std::string font;      // the command line gives chart::kDefaultFontSetting by default
    std::string web_host;  // likewise chart::kDefaultWebHost
};
void run_render(const RenderArgs& args, const CommonOptions& common);

void run_hrofft_analyse(const std::vector<std::string>& pictures);
void run_hrofft_month(const std::string& picture, const CommonOptions& common);

struct LiveArgs {
    std::string source;
    std::string path;
    std::vector<std::string> simulate;  // FROM TO
    std::vector<std::string> jumps;     // AT BY, AT BY, ...
    bool utc = false;
    bool local = false;
    bool resume = false;
    bool at_logon = false;  // started at logon: a failed start waits for a key
    bool upload_anyway = false;
    std::string serve;  // ADDRESS:PORT of the station page, empty: none
};
void run_live(const LiveArgs& args, const CommonOptions& common);

void run_upload_month(const std::string& month, const CommonOptions& common);
void run_upload_test(const CommonOptions& common);

// One mail to the keeper through the alerts' mail server; prints what the server answered.
void run_alert_test(const CommonOptions& common);

struct StatusArgs {
    std::string at;  // YYYY-MM-DDThh:mm, empty: now
};
void run_status(const StatusArgs& args, const CommonOptions& common);

struct ServeArgs {
    std::string listen;  // ADDRESS:PORT; the command line gives kDefaultListen by default
    std::string at;
};
void run_serve(const ServeArgs& args, const CommonOptions& common);

struct ConfigArgs {
    std::map<std::string, std::string> given;  // the options given, a value given empty too
    bool password_asked = false;
    std::string password;              // only to refuse one given on the command line
    bool smtp_password_asked = false;  // the mail server's, likewise
    std::string smtp_password;
};
void run_config(const ConfigArgs& args, const CommonOptions& common);

// Reads the command line, runs the subcommand it names and reports a failure in one line on
// stderr: the program's exit code.
int run_command_line(int argc, char** argv);

}  // namespace skyquilt::cli
