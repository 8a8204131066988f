#pragma once

#include <QRadioButton>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace ornix::hosts {

// The widgets made so far for the controls of the catalogue.
struct FormWidgets {
    // By catalogue name; the buttons of an option group are not among them.
    std::map<std::string, QWidget*> named;
    // The buttons of each option group, by group and index.
    std::map<std::string, std::vector<QRadioButton*>> option_buttons;
    // The surface of each tab page, in page order: what the page's controls are placed on.
    std::vector<QWidget*> pages;

    QWidget* find(const std::string& name) const {
        const auto it = named.find(name);
        return it == named.end() ? nullptr : it->second;
    }
};

}  // namespace ornix::hosts
