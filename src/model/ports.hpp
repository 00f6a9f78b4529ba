// The model's doors to the world: clock, user interface, browser and process list.
// Tests replace each with a fake; the desktop program implements them with Qt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/platform.hpp"

namespace skyquilt::model {

class Clock {
  public:
    virtual ~Clock() = default;
    // The local time.
    virtual app::DateTime now() const = 0;
    // The same moment in UT. A clock without a time zone (a test's fake clock) reads the same.
    virtual app::DateTime now_ut() const { return now(); }
};

enum class MessageKind {
    Information,   // information box with an OK button
    Confirmation,  // confirmation-style box with an OK button
    Error,         // a failed operation (file or folder errors and the like)
    // What was just done ("Saved ...") or a reminder about the field being typed in: shown
    // in the status bar and kept in the log, never in a box, which would take the keyboard.
    Note,
};

struct Message {
    std::string text;  // Windows-1252 bytes
    MessageKind kind = MessageKind::Information;
    // True for the few messages the user must answer at once (the missing observer form);
    // all others may be queued and logged by the window.
    bool modal = false;
    // What the text stands for in this case ("Missing: City and Receiver"), shown under it.
    std::string detail = {};
    // Raised by a timer while nobody may be at the window (a live tick, an upload slot and
    // its result): the window logs it and shows it in the status line, never in a box that
    // would wait for a click.
    bool unattended = false;
    bool operator==(const Message&) const = default;
};

// The two open dialogs of the program.
enum class OpenDialog { dialogopen, Openpng };

// What an open dialog should show. The answer comes later, through
// Model::answer_open_file, with the chosen path or nothing for a cancel.
struct OpenFileRequest {
    OpenDialog dialog = OpenDialog::dialogopen;
    std::string filter_text;     // e.g. "VESK files (*.TXT)"
    std::string filter_pattern;  // e.g. "*.TXT" (compare without regard to letter case)
    std::filesystem::path initial_folder;
    bool operator==(const OpenFileRequest&) const = default;
};

class Ui {
  public:
    virtual ~Ui() = default;
    // Shows or queues a message; must return at once, whatever the kind or the modal flag.
    virtual void message(const Message& message) = 0;
    // A note shown earlier no longer holds (the reminder was answered): the window takes it
    // off the status line if it is still there; the log keeps it.
    virtual void withdraw(const std::string& text) { (void)text; }
    // Starts an open dialog; must return at once. The window answers later.
    virtual void request_open_file(const OpenFileRequest& request) = 0;
    // What a live run tells the outside world, as an event name and its details ("write"
    // and the file's path, "rollover" and "MM/YYYY", ...). The window may show it in its
    // status bar; the command-line runner prints it; the default ignores it.
    virtual void event(const std::string& name, const std::string& details) {
        (void)name;
        (void)details;
    }
};

// Opens a web address with the user's default browser. Failures are ignored by the program.
class Browser {
  public:
    virtual ~Browser() = default;
    virtual void open_url(const std::string& url) = 0;
};

// One running process as the operating system lists it.

class ProcessList {
  public:
    virtual ~ProcessList() = default;
    virtual std::vector<app::ProcessEntry> running() const = 0;
};

}  // namespace skyquilt::model
