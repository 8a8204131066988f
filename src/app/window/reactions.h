#pragma once

#include "domain/defaults/editor_fields.h"

namespace ornix::app {
class MainWindow;
}

namespace ornix::app {

// Connects the silent input rules (key filters, trimming) and the dependent-control rules to
// the window's controls. They run nested and synchronously, whether the user or the program
// changed the controlling field.
void install_reactions(MainWindow& w);

// "Load Default": the factory settings, field by field.
void load_defaults(MainWindow& w);

}  // namespace ornix::app
