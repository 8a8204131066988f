// The plain model against the window: the same file or the same value gives the same settings
// in a FieldStore as in the window's controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/config_file.h"
#include "app/files/settings_compare.h"
#include "app/window/catalogue.h"
#include "app/window/main_window.h"
#include "base/platform/text.h"
#include "domain/records/field_rows.h"
#include "support/temp_folder.h"

namespace ornix::app {
namespace {

namespace fs = std::filesystem;
using domain::Field;
using test::differences;
using test::settings_of;
using namespace std::string_view_literals;

// Builds the same list of control name and UTF-8 value that settings_of makes from a window, but
// from any FieldIo, so that differences() can compare the two entry by entry. That works only
// while both listings name the controls in the same order.
test::Settings settings_of_fields(const domain::FieldIo& io) {
    test::Settings out;
    for (const auto& v : setting_values(io)) out.emplace_back(v.control, base::to_utf8(v.field));
    return out;
}

// Loads the file both ways and compares how the load ended, every setting and the file a save
// would write.
void expect_same_load(const fs::path& file) {
    // Window and store are both new for each file, so nothing a previous file set can hide or
    // cause a difference.
    MainWindow w;
    const LoadOutcome in_window = load_from_path(w, file);
    domain::FieldStore store = store_at_start();
    const LoadResult in_store = load_settings(store, file);

    EXPECT_EQ(in_store.outcome, in_window) << file;
    // The texts are compared only when the load did not end clean. The window's text is read from
    // its status line, the store's from the message in the result.
    if (in_window != LoadOutcome::clean) {
        EXPECT_EQ(in_store.message, w.status_line.caption()) << file;
    }
    EXPECT_EQ(differences(settings_of_fields(store), settings_of(w)), std::vector<std::string>{})
        << file;
    EXPECT_EQ(file_bytes(store), file_bytes(w)) << file;
}

TEST(FieldStore, LoadsEveryTestFileAsTheWindowDoes) {
    std::vector<fs::path> files;
    // The recursive walk also yields the folders themselves, so anything but a regular file is
    // left out.
    for (const auto& entry : fs::recursive_directory_iterator(ORNIX_TEST_DATA)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    for (const auto& folder : fs::directory_iterator(ORNIX_FUZZ_CORPUS)) {
        // Only corpus folders with "file" somewhere in their name are taken, and of those just the
        // entries directly inside.
        if (folder.path().filename().string().find("file") == std::string::npos) continue;
        for (const auto& entry : fs::directory_iterator(folder.path())) files.push_back(entry);
    }
    // An empty list would pass the loop below without loading anything, so fewer than five files
    // end the test as a failure.
    ASSERT_GE(files.size(), 5u);
    for (const auto& file : files) expect_same_load(file);
}

// Each string is the content of one whole file. The last is built from a string_view literal
// because that keeps the NUL inside it; made from a plain char pointer, the string would end at
// "15=1POS".
TEST(FieldStore, LoadsOddLinesAsTheWindowDoes) {
    // What a hand-edited file may hold: values a rule trims, cuts or refuses, digits no item
    // stands for, positions missing, and a line end inside a value.
    const std::string files[] = {
        "01=ab1   9\r\n02=Z\r\n03=7\r\n04=x\r\n07=9\r\n",
        "01=AB1\r\n06=>x\r\n12=10\r\n14=1!!\r\n21=0\r\n22=x\r\n",
        "08= 0030x\r\n09=  padded  \r\n10=" + std::string(60, 'c') + "\r\n",
        "16=  144.64  \r\n18=1234567890123456789012345\r\n25= WIDE1 7\r\n26=0\r\n",
        "28=9111910100010991\r\n28=3101510010120003\r\n29=AB-CD-7\r\n30=007\r\n",
        std::string("15=1POS\0tail\r\n09=a\nb\r\n31= euro \r\n"sv),
    };
    test::TempFolder folder;
    int n = 0;
    for (const std::string& bytes : files) {
        // The counter rises before use, so the array's first entry becomes odd1.ini and its sixth
        // odd6.ini. A failure prints the path, which leads back to the entry.
        const fs::path file = folder.path() / ("odd" + std::to_string(++n) + ".ini");
        test::write_bytes(file, bytes);
        expect_same_load(file);
    }
}

TEST(FieldStore, SettlesAndRefusesTextsAsTheControlsDo) {
    // The text is a u16string, not a pointer, so that a case can carry a NUL: the one with "AB"
    // and "CD" passes its length, 5, to keep all five characters.
    struct Case {
        Field field;
        std::u16string text;
    };
    const Case cases[] = {
        {Field::callsign, u"  AB1  "},
        {Field::callsign, u"ABCDEFGH"},
        {Field::callsign, std::u16string(u"AB\0CD", 5)},
        {Field::delay_time, u" 30 "},
        {Field::frequency, u"  144.64  "},
        {Field::path1, u" WIDE1 "},
        {Field::path2, u"   "},
        {Field::comment, u"  spaced  "},
        {Field::virtual_gps_report, std::u16string(40, u'x')},
        {Field::symbol_table, u"x"},
        {Field::backlight, u"77"},
        {Field::backlight, u"90"},
        {Field::transmit_mode, u"Bogus"},
        {Field::gprs_callsign, u" dz1 "},
        {Field::passcode, u"1234567"},
        {Field::server_port, u" 14580 "},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string(domain::field_name(c.field)) + " := \"" + base::to_utf8(c.text) + "\"";
        MainWindow w;
        domain::FieldStore store = store_at_start();
        bool window_refused = false;
        bool store_refused = false;
        // A refusal shows as a ControlError. Any other exception leaves the test and fails it, so
        // it cannot pass for a refusal.
        try {
            w.set_text(c.field, c.text);
        } catch (const base::ControlError&) {
            window_refused = true;
        }
        try {
            store.set_text(c.field, c.text);
        } catch (const base::ControlError&) {
            store_refused = true;
        }
        EXPECT_EQ(store_refused, window_refused) << what;
        // refuses_text is asked after set_text has run, so its answer must match the window's
        // whatever text the store holds by then.
        EXPECT_EQ(store.refuses_text(c.field, c.text), window_refused) << what;
        // Compared after a refusal too: a refused text must leave both sides showing the same
        // thing.
        EXPECT_EQ(base::to_utf8(store.text(c.field)), base::to_utf8(w.text(c.field))) << what;
    }
    // A slider takes only its range, in both.
    for (int value : {0, 1, 9, 10}) {
        MainWindow w;
        domain::FieldStore store;
        bool window_refused = false;
        bool store_refused = false;
        try {
            w.set_slider(Field::rx_volume, value);
        } catch (const base::ControlError&) {
            window_refused = true;
        }
        try {
            store.set_slider(Field::rx_volume, value);
        } catch (const base::ControlError&) {
            store_refused = true;
        }
        // No range is written down here. The store only has to accept and refuse the same numbers
        // as the window and end at the same position.
        EXPECT_EQ(store_refused, window_refused) << value;
        EXPECT_EQ(store.slider(Field::rx_volume), w.slider(Field::rx_volume)) << value;
    }
}

// The window gets its keys one at a time, typed_text gets them all at once. If typed_text returns
// a text, that text once settled must equal what the window shows; if it returns nothing, the
// window must show fewer characters than were typed, so at most six for the seven keys of
// "dz1abcd".
TEST(FieldStore, TypedTextIsWhatTypingLeaves) {
    struct Case {
        Field field;
        std::u16string keys;
    };
    const Case cases[] = {
        {Field::callsign, u"dz1abc"},   {Field::callsign, u"dz1abcd"},
        {Field::delay_time, u"120"},    {Field::delay_time, u"12a"},
        {Field::path1, u"wide1"},       {Field::passcode, u"-1"},
        {Field::gprs_callsign, u"ab "}, {Field::frequency, u"abcdefghij"},
    };
    for (const Case& c : cases) {
        MainWindow w;
        base::Control& control = w.control(c.field);
        // Enabled by hand, so the result does not hang on the state a new window gives the
        // control.
        control.set_enabled(true);
        for (char16_t key : c.keys) {
            // The cast gives null for anything but a text box, and the other branch then takes the
            // control for a combo box without checking. A new case may therefore name only fields
            // shown in one of these two kinds.
            if (auto* text = dynamic_cast<base::TextBox*>(&control)) {
                text->type(key);
            } else {
                static_cast<base::ComboBox&>(control).type(key);
            }
        }
        const auto typed = domain::typed_text(c.field, c.keys);
        const std::string what =
            std::string(domain::field_name(c.field)) + " typed \"" + base::to_utf8(c.keys) + "\"";
        if (typed) {
            EXPECT_EQ(base::to_utf8(domain::settled_text(c.field, *typed)),
                      base::to_utf8(w.text(c.field)))
                << what;
        } else {
            // The window dropped a key or more.
            EXPECT_LT(w.text(c.field).size(), c.keys.size()) << what;
        }
    }
}

}  // namespace
}  // namespace ornix::app
