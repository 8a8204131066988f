#pragma once

#include <string>
#include <string_view>
#include <vector>

// The tracker's GPRS module as the configuration program sees it through the tracker's relay:
// an AT command interpreter that keeps the APRS-IS login, server and access point settings.
namespace ornix::sim {

struct ModuleSettings {
    // The line the module sends to the server when it logs in, CR LF included: a login the
    // server verifies, NOCALL's own passcode.
    std::string login_line = "user NOCALL-9 pass 12960 vers ORNIX GPRS Filter b/ORNIX\r\n";
    std::string server = "asia.aprs2.net";
    std::string server_port = "14580";
    std::string apn = "CMNET";
    std::string apn_user;
    std::string apn_password;
    bool echo = true;
};

class GprsModule {
  public:
    explicit GprsModule(ModuleSettings settings = {});

    // One byte from the line; returns what the module sends back for it (echo and replies).
    std::string receive(char byte);

    const ModuleSettings& settings() const { return settings_; }
    // False while the module is connected through to the server; "+++" escapes to commands.
    bool command_mode() const { return command_mode_; }

  private:
    std::string execute(std::string_view command);
    std::string query_connection() const;
    std::string query_apn() const;

    ModuleSettings settings_;
    bool command_mode_ = false;
    std::string line_;
};

// Arguments of an AT command after its "=": comma separated, double quotes removed (a comma
// inside quotes belongs to the argument).
std::vector<std::string> split_at_arguments(std::string_view text);

// "75736572" gives "user"; false on an odd count or a character that is not a hex digit.
bool decode_hex(std::string_view hex, std::string& bytes);

}  // namespace ornix::sim
