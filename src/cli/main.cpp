// skyquilt-cli: entry point.
#include "cli/commands.hpp"

int main(int argc, char** argv) { return skyquilt::cli::run_command_line(argc, argv); }
