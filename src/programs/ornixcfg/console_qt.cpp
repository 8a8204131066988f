// ornixcfg on the Qt host (Linux): the entry point, the Qt application, SIGINT and SIGTERM.
#include <unistd.h>

#include <QCoreApplication>

#include <csignal>
#include <optional>

#include "hosts/qt/qt_host.h"
#include "programs/ornixcfg/console.h"

namespace ornix::programs {

namespace {

// The Qt application the Qt host needs: made with the first console, so that the commands
// that open no port (simulate) run without Qt and its threads, and kept until main returns.
struct QtApplication {
    int* argc = nullptr;
    char** argv = nullptr;
    std::optional<QCoreApplication> application;

    void start() {
        if (!application) application.emplace(*argc, argv);
    }
} qt;

// SIGINT or SIGTERM, once caught: the running exchange ends at its next step.
volatile std::sig_atomic_t caught_signal = 0;

extern "C" void catch_stop_signal(int sig) {
    caught_signal = sig;
    // A second one ends the program at once.
    std::signal(sig, SIG_DFL);
}

class QtConsole final : public Console {
  public:
    QtConsole() {
        caught_signal = 0;
        for (int sig : {SIGINT, SIGTERM}) std::signal(sig, catch_stop_signal);
    }
    ~QtConsole() override {
        for (int sig : {SIGINT, SIGTERM}) std::signal(sig, SIG_DFL);
    }

    base::Host& host() override { return host_; }
    void start_trace(base::SerialTrace::Sink sink) override { host_.start_trace(std::move(sink)); }
    int stop_signal() const override { return caught_signal; }

  private:
    // Made first: the Qt host needs the Qt application.
    struct Started {
        Started() { qt.start(); }
    } started_;
    hosts::QtHost host_;
};

}  // namespace

std::unique_ptr<Console> open_console() {
    return std::make_unique<QtConsole>();
}

std::vector<base::PortInfo> serial_ports() {
    qt.start();
    return hosts::QtHost().list_ports();
}

SystemTexts system_texts() {
    return {
        .version = std::string("Qt ") + qVersion(),
        .settings_folder =
            "$ORNIX_SETTINGS_DIR, else $XDG_CONFIG_HOME/ornix-config, else ~/.config/ornix-config",
        .port_names =
            "PORT is a device path (/dev/ttyUSB0, /dev/pts/3) or COMn (COM1 is /dev/ttyS0).\n",
        .port_access =
            "A port that cannot be opened for lack of permission: add your user to the dialout\n"
            "group (sudo usermod -aG dialout $USER) and log in again.\n",
    };
}

bool progress_line_shown() {
    return ::isatty(STDERR_FILENO) != 0;
}

}  // namespace ornix::programs

int main(int argc, char** argv) {
    using ornix::programs::qt;
    qt.argc = &argc;
    qt.argv = argv;
    const int status = ornix::programs::run(argc, argv);
    // Before argc, which it holds on to, goes.
    qt.application.reset();
    return status;
}
