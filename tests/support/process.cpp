// Child processes: fork, the standard streams set up, exec.
#include "support/process.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace skyquilt::testing {

namespace {

// In the child, before exec: `path` opened as standard stream `fd`.
void redirect(const std::filesystem::path& path, int fd, int flags) {
    // An empty path leaves the stream as inherited from this process.
    if (path.empty()) return;
    const int opened = ::open(path.c_str(), flags, 0644);
    // The child exits with 126 before exec when the file cannot be opened, so the parent sees 126
    // as the exit code.
    if (opened < 0) ::_exit(126);
    ::dup2(opened, fd);
    ::close(opened);
}

// `argv` started through the emulator a cross-built test runs under (qemu-user): the built
// programs a test starts are as foreign to this system's kernel as the test (ENOEXEC), and
// start again that way; host programs (python3, the shell) run as they are. Empty in a native
// build. Made before fork: the child only calls exec.
std::vector<char*> emulated_argv([[maybe_unused]] const std::vector<char*>& argv) {
    std::vector<char*> emulated;
#ifdef SKYQUILT_TEST_EMULATOR
    // The emulator's own words come first, then the program's argv, whose trailing nullptr keeps
    // this list terminated for execvp.
    for (const char* part : {SKYQUILT_TEST_EMULATOR}) emulated.push_back(const_cast<char*>(part));
    emulated.insert(emulated.end(), argv.begin(), argv.end());
#endif
    return emulated;
}

}  // namespace

Child::Child(const std::vector<std::string>& args, const ChildOptions& options) {
    // execv needs mutable char pointers, so they point into this local copy, which is never
    // resized afterwards.
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> emulated = emulated_argv(argv);
    int pipe_fds[2] = {-1, -1};
    if (options.out_to_pipe && ::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        if (options.cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(options.cpu, &set);
            ::sched_setaffinity(0, sizeof set, &set);
        }
        redirect(options.in, 0, O_RDONLY);
        redirect(options.out, 1, O_WRONLY | O_CREAT | O_TRUNC);
        // When err names the same file as out, standard error shares stdout's descriptor and
        // offset, so the two streams interleave instead of overwriting each other through two
        // truncating opens.
        if (!options.err.empty() && options.err == options.out)
            ::dup2(1, 2);
        else
            redirect(options.err, 2, O_WRONLY | O_CREAT | O_TRUNC);
        // This comes after the redirects, so a pipe overrides any `out` file.
        if (options.out_to_pipe) {
            ::dup2(pipe_fds[1], 1);
            ::close(pipe_fds[0]);
            ::close(pipe_fds[1]);
        }
        if (options.ignore_file_size_limit) ::signal(SIGXFSZ, SIG_IGN);
        if (options.alarm_s > 0) ::alarm(options.alarm_s);  // survives exec
        ::execv(argv[0], argv.data());
        if (errno == ENOEXEC && !emulated.empty()) ::execvp(emulated[0], emulated.data());
        ::_exit(127);
    }
    // The parent closes its write end so that reads on out_pipe see end of file once the child's
    // copies close.
    if (options.out_to_pipe) {
        ::close(pipe_fds[1]);
        out_pipe_ = pipe_fds[0];
    }
}

Child::~Child() {
    // A child never waited for is killed and reaped, even if it has already ended, so no zombie is
    // left.
    if (pid_ > 0 && !exit_code_) signal_and_wait(SIGKILL);
}

void Child::record(int status) {
    // For example, exit(3) records 3, and death by SIGKILL (9) records 137.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Child::ended() {
    if (exit_code_) return true;
    int status = 0;
    // A return of 0 (still running) or -1 both count as not ended.
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    record(status);
    return true;
}

int Child::wait(rusage* usage) {
    if (exit_code_) return *exit_code_;
    int status = 0;
    rusage ignored{};
    ::wait4(pid_, &status, 0, usage ? usage : &ignored);
    record(status);
    return *exit_code_;
}

void Child::signal(int sig) {
    if (!exit_code_) ::kill(pid_, sig);
}

int Child::signal_and_wait(int sig) {
    signal(sig);
    return wait();
}

ProgramRun run_program(const std::vector<std::string>& args, unsigned timeout_s,
                       const std::string* input,
                       std::optional<std::chrono::milliseconds> cut_after) {
    TempDir scratch;
    ChildOptions child_options;
    if (input) {
        child_options.in = scratch / "stdin";
        write_bytes(child_options.in, *input);
    }
    child_options.out = scratch / "stdout";
    child_options.err = scratch / "stderr";
    child_options.alarm_s = timeout_s;
    ProgramRun run;
    {
        Child child(args, child_options);
        if (cut_after) {
            const auto deadline = std::chrono::steady_clock::now() + *cut_after;
            while (!child.ended()) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    // cut is true only if the SIGKILL ended it; a child that exited on its own
                    // just before keeps its own code.
                    run.cut = child.signal_and_wait(SIGKILL) == 128 + SIGKILL;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // After a cut, the child was already waited for without usage, so these figures stay zero.
        rusage usage{};
        run.exit_code = child.wait(&usage);
        run.max_rss_kib = usage.ru_maxrss;
        run.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    // The Child has been reaped at the end of the block above, so the files are complete; scratch
    // still holds them here.
    run.out = read_bytes(child_options.out);
    run.err = read_bytes(child_options.err);
    return run;
}

}  // namespace skyquilt::testing
