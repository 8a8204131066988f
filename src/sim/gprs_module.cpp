/*
 * Plays an AT command interpreter fed one byte at a time. receive() gathers bytes into line_, and
 * a line end hands the line to execute(), which changes settings_ or builds a reply from them. The
 * module starts in data mode, where finished lines are dropped without a reply, until "+++"
 * switches it to command mode.
 */
#include "sim/gprs_module.h"

#include <utility>

namespace ornix::sim {

namespace {

constexpr std::string_view kOk = "OK\r\n";
constexpr std::string_view kError = "ERROR\r\n";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string_view without_line_end(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

}  // namespace

// Starts with one empty argument, so empty text gives one argument and "a,,b" gives three. Quotes
// only switch the meaning of commas: "TCP","a,b" gives TCP and a,b. Spaces are kept.
std::vector<std::string> split_at_arguments(std::string_view text) {
    std::vector<std::string> arguments(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            arguments.emplace_back();
        } else {
            arguments.back() += c;
        }
    }
    return arguments;
}

// The result is stored only after the whole text has decoded, so a failure leaves bytes as it was;
// execute() relies on this to keep the old login line.
bool decode_hex(std::string_view hex, std::string& bytes) {
    if (hex.size() % 2 != 0) return false;
    std::string decoded;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hex_value(hex[i]);
        const int low = hex_value(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        // For example "4F" is 4 * 16 + 15 = 79, the letter O.
        decoded += static_cast<char>(high * 16 + low);
    }
    bytes = std::move(decoded);
    return true;
}

GprsModule::GprsModule(ModuleSettings settings) : settings_(std::move(settings)) {}

std::string GprsModule::receive(char byte) {
    std::string out;
    // Decided before the byte takes effect: the last "+" of the escape is not echoed, while the
    // line end of ATE0 still is.
    if (command_mode_ && settings_.echo) out += byte;
    if (byte == '\r' || byte == '\n') {
        // Emptied in both modes. With CR LF the CR runs the command and the LF ends an empty line,
        // which execute() answers with nothing, so there is one reply.
        const std::string line = std::exchange(line_, {});
        if (command_mode_) out += execute(line);
        return out;
    }
    line_ += byte;
    // The escape has no line end; in data mode everything else goes to the server.
    if (line_ == "+++") {
        // The match is against everything since the last line end, so "x+++" is no escape.
        // Clearing lets the next command start on a fresh line.
        line_.clear();
        command_mode_ = true;
        out += kOk;
    }
    return out;
}

std::string GprsModule::execute(std::string_view command) {
    if (command.empty()) return {};
    if (command == "AT") return std::string(kOk);
    if (command == "ATE0" || command == "ATE1") {
        settings_.echo = command == "ATE1";
        return std::string(kOk);
    }
    if (command == "AT+CIPSCONT?") return query_connection();
    if (command == "AT+CSTT?") return query_apn();
    if (command == "AT+CIPSCONT" || command.starts_with("AT+CIPCFG=") ||
        command.starts_with("AT+CIPMODE=")) {
        return std::string(kOk);
    }
    if (command.starts_with("AT+CIPPACK=")) {
        // 11 is the length of "AT+CIPPACK="; the offsets 12 and 8 below skip their command names
        // in the same way.
        const auto args = split_at_arguments(command.substr(11));
        if (args.size() != 2) return std::string(kError);
        // With "0" the second argument must be present but is not looked at, and the stored login
        // line stays.
        if (args[0] == "0") return std::string(kOk);
        if (args[0] != "1" || !decode_hex(args[1], settings_.login_line)) {
            return std::string(kError);
        }
        return std::string(kOk);
    }
    if (command.starts_with("AT+CIPSCONT=")) {
        const auto args = split_at_arguments(command.substr(12));
        // The first two arguments and any after the fourth are ignored: 0,"TCP","host",14580
        // stores host and 14580.
        if (args.size() < 4) return std::string(kError);
        settings_.server = args[2];
        settings_.server_port = args[3];
        return std::string(kOk);
    }
    if (command.starts_with("AT+CSTT=")) {
        const auto args = split_at_arguments(command.substr(8));
        // Empty credentials still need their commas: "CMNET","","" is accepted, "CMNET" alone is
        // an error.
        if (args.size() != 3) return std::string(kError);
        settings_.apn = args[0];
        settings_.apn_user = args[1];
        settings_.apn_password = args[2];
        return std::string(kOk);
    }
    return std::string(kError);
}

std::string GprsModule::query_connection() const {
    // The stored line keeps its CR LF; it is left out here so that the closing quote stays on the
    // same line.
    return "+CIPPACK: 1, \"" + std::string(without_line_end(settings_.login_line)) + "\"\r\n" +
           "+CIPSTART: \"TCP\", \"" + settings_.server + "\", " + settings_.server_port + "\r\n" +
           std::string(kOk);
}

std::string GprsModule::query_apn() const {
    return "+CSTT: \"" + settings_.apn + "\", \"" + settings_.apn_user + "\", \"" +
           settings_.apn_password + "\"\r\n" + std::string(kOk);
}

}  // namespace ornix::sim
