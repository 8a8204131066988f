#pragma once

#include <string>
#include <string_view>

// What the program hands the page is JSON (the page parses it at once): strings written here.
namespace ornix::hosts {

// Appends the UTF-8 text as a JSON string, quotes included.
void append_json(std::string& out, std::string_view utf8);
void append_json(std::string& out, std::u16string_view text);

}  // namespace ornix::hosts
