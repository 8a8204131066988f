#pragma once

namespace ornix::app {
class Program;
}

namespace ornix::gprs {

// The GPRS SETUP page: page selection, Read, Save and Write: connects the buttons to their dialogues.
void install(app::Program& p);

}  // namespace ornix::gprs
