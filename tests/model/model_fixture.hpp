// A model started in a temporary working folder, with a settable clock and recording ports.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files/line_file.hpp"
#include "model/live_driver.hpp"
#include "model/model.hpp"
#include "model/scheduler.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::model::testing {

// The tests reach the pages, the live cycle and the transfers by their own names.
using namespace skyquilt::model::pages;
using namespace skyquilt::model::live;
using namespace skyquilt::model::transfers;

// A clock reading.
inline app::DateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
    return app::DateTime{static_cast<std::uint16_t>(y),
                         static_cast<std::uint16_t>(mo),
                         static_cast<std::uint16_t>(d),
                         static_cast<std::uint16_t>(h),
                         static_cast<std::uint16_t>(mi),
                         static_cast<std::uint16_t>(s),
                         0};
}

class FakeClock : public Clock {
  public:
    app::DateTime time{2026, 7, 14, 15, 30, 0, 0};
    std::optional<app::DateTime> ut;  // a zone of its own when set
    app::DateTime now() const override { return time; }
    app::DateTime now_ut() const override { return ut ? *ut : time; }
};

class RecordingUi : public Ui {
  public:
    std::vector<Message> messages;
    std::vector<OpenFileRequest> requests;
    std::vector<std::string> events;  // "name details"
    void message(const Message& m) override { messages.push_back(m); }
    void request_open_file(const OpenFileRequest& r) override { requests.push_back(r); }
    // Called with each event as it comes ("upload done A B"), for a test that needs its time.
    std::function<void(const std::string&)> on_event;
    void event(const std::string& name, const std::string& details) override {
        events.push_back(details.empty() ? name : name + " " + details);
        if (on_event) on_event(events.back());
    }
    std::size_t count_events(const std::string& prefix) const {
        std::size_t n = 0;
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
    std::size_t count(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& m : messages) n += m.text == text;
        return n;
    }
};

class RecordingBrowser : public Browser {
  public:
    std::vector<std::string> urls;
    void open_url(const std::string& url) override { urls.push_back(url); }
};

class FakeProcessList : public ProcessList {
  public:
    std::vector<app::ProcessEntry> entries;
    std::vector<app::ProcessEntry> running() const override { return entries; }
};

// OBSERVER.INI lines of a complete station description (East, North), degrees as typed.
inline std::vector<std::string> complete_observer_lines() {
    return skyquilt::testing::complete_observer_lines(skyquilt::testing::Degrees::AsTyped);
}

class ModelTest : public ::testing::Test {
  protected:
    skyquilt::testing::TempDir dir;
    FakeClock clock;
    RecordingUi ui;
    RecordingBrowser browser;
    FakeProcessList processes;
    std::unique_ptr<Model> model;
    transfers::Uploader* uploader = nullptr;  // set before create() to give the model one

    std::filesystem::path path(const std::string& name) const { return dir.path() / name; }

    void write_lines(const std::string& name, const std::vector<std::string>& lines) {
        skyquilt::testing::write_bytes(path(name), text::join_crlf(lines));
    }
    std::vector<std::string> read_lines(const std::string& name) const {
        return text::read_lines(path(name));
    }

    Model& create(const std::filesystem::path& start) {
        model = std::make_unique<Model>(Ports{clock, ui, browser, processes, uploader}, start);
        return *model;
    }
    // Creates the model in the temporary folder and runs the start-up and the first page.
    Model& start() {
        create(dir.path());
        model->shell.FormCreate();
        model->shell.FormShow();
        return *model;
    }
    // Start with a complete station description and let timer_go end the start-up.
    Model& start_complete() {
        write_lines("OBSERVER.INI", complete_observer_lines());
        create(dir.path());
        start_station(*model);
        return *model;
    }

    // Fires the due timers in order, on the fake clock, until `end`, as a simulated run does;
    // `after_tick` runs after each tick.
    void run_until(const app::DateTime& end, const std::function<void()>& after_tick = {}) {
        run_timers(
            *model, naive_ms(clock.time), naive_ms(end),
            [&](std::int64_t due) { clock.time = from_naive_ms(due); }, after_tick);
        clock.time = end;
    }

    const State& st() const { return model->state(); }
    const WindowState& win() const { return model->state().window; }
    const ProgramState& prog() const { return model->state().program; }
};

}  // namespace skyquilt::model::testing
