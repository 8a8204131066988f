#pragma once

#include <string>
#include <string_view>

// What ornixcfg says on standard error. Errors always, each line led by "ornixcfg: ", so a
// script can tell them from the rest; notes (the window's status texts, progress) only unless
// --quiet. With --prefix-port every line also begins with the port, so that the lines of
// trackers written side by side can be told apart.
namespace ornix::programs {

// --quiet: from now on, notes are left out.
void set_quiet();
bool quiet();

// An error, one "ornixcfg: " line per line of the text (CR LF or LF breaks).
void print_error(std::string_view text);
void print_error(std::u16string_view text);

// A note, printed as it is unless --quiet.
void print_note(std::string_view text);

// --prefix-port: asks that once the command knows its port, every line on standard error
// begins with it.
void want_port_prefix();
bool port_prefix_wanted();
// Begins every later line on standard error with "PORT: ".
void prefix_lines_with_port(const std::string& port);

}  // namespace ornix::programs
