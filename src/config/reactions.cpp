#include "config/reactions.h"

#include "app/main_window.h"
#include "config/tables.h"
#include "config/values.h"

namespace ornix::config {

namespace {

using toolkit::CheckBox;
using toolkit::ComboBox;
using toolkit::Control;
using toolkit::TextBox;

char16_t upper_case(char16_t ch) {
    return ch >= u'a' && ch <= u'z' ? ch - 32 : ch;
}

char16_t digits_only(char16_t ch) {
    return ch == toolkit::kBackspace || (ch >= u'0' && ch <= u'9') ? ch : 0;
}

// The change rule that strips leading and trailing spaces; setting the trimmed text raises
// the rule once more, which then finds nothing to do.
template <typename Box>
void trim_on_change(Box& box) {
    box.on_change.connect([&box] {
        auto trimmed = trim_spaces(box.text());
        if (trimmed != box.text()) box.set_text(trimmed);
    });
}

bool ticked(const CheckBox& box) {
    return box.value() == CheckBox::ticked;
}

// A check box that enables its companions while ticked.
void companions(CheckBox& box, std::initializer_list<Control*> controls) {
    std::vector<Control*> list(controls);
    box.on_click.connect([&box, list] {
        for (Control* c : list) c->set_enabled(ticked(box));
    });
}

bool path_set(const ComboBox& path) {
    return !path.text().empty() && path.text() != u"Non";
}

void trim_path(ComboBox& path) {
    auto trimmed = trim_spaces(path.text());
    if (trimmed != path.text()) path.set_text(trimmed);
}

// The path chain from Path2 on: its hop box and Path3 follow Path2, Path3's hop box follows
// Path3.
void path2_chain(app::MainWindow& w) {
    w.Combo11.set_enabled(path_set(w.Combo10));
    if (path_set(w.Combo10)) {
        w.Combo12.set_enabled(true);
    } else {
        w.Combo12.set_enabled(false);
        w.Combo13.set_enabled(false);
    }
    w.Combo13.set_enabled(path_set(w.Combo12) && w.Combo12.enabled());
}

void path1_rule(app::MainWindow& w) {
    trim_path(w.Combo1);
    if (!path_set(w.Combo1)) {
        for (Control* c : {static_cast<Control*>(&w.Combo9), static_cast<Control*>(&w.Combo10),
                           static_cast<Control*>(&w.Combo11), static_cast<Control*>(&w.Combo12),
                           static_cast<Control*>(&w.Combo13)}) {
            c->set_enabled(false);
        }
        return;
    }
    w.Combo9.set_enabled(true);
    w.Combo10.set_enabled(true);
    path2_chain(w);
}

void path2_rule(app::MainWindow& w) {
    trim_path(w.Combo10);
    path2_chain(w);
}

void path3_rule(app::MainWindow& w) {
    trim_path(w.Combo12);
    w.Combo13.set_enabled(path_set(w.Combo12));
}

template <typename Rule>
void on_change_or_pick(ComboBox& box, app::MainWindow& w, Rule rule) {
    box.on_change.connect([&w, rule] { rule(w); });
    box.on_pick.connect([&w, rule] { rule(w); });
}

// A virtual position replaces the symbol, status, mode, MIC-E and power-off settings.
void virtual_gps_rule(app::MainWindow& w) {
    bool on = ticked(w.Check6);
    w.Text2.set_enabled(on);
    w.Text4.set_enabled(!on);
    w.Text6.set_enabled(!on);
    if (on) w.Text10.set_enabled(true);
    w.Combo3.set_enabled(!on);
    w.Check1.set_enabled(!on);
    w.Check5.set_enabled(!on);
    w.Combo7.set_enabled(!on);
    if (!on) w.Text10.set_enabled(!is_smart_mode(w.Combo3.text()));
}

// Picking a smart-beaconing mode trades the fixed delay for the seven smart-beaconing boxes.
void transmit_mode_rule(app::MainWindow& w) {
    bool smart = is_smart_mode(w.Combo3.text());
    w.Text10.set_enabled(!smart);
    for (TextBox* box :
         {&w.Text8, &w.Text9, &w.Text11, &w.Text12, &w.Text13, &w.Text14, &w.Text15}) {
        box->set_enabled(smart);
    }
}

}  // namespace

void install_reactions(app::MainWindow& w) {
    for (TextBox* box : {&w.Text1, &w.Text27}) {
        box->key_hook = upper_case;
        trim_on_change(*box);
    }
    for (ComboBox* box : {&w.Combo1, &w.Combo10, &w.Combo12}) box->key_hook = upper_case;
    for (TextBox* box : {&w.Text8, &w.Text9, &w.Text10, &w.Text11, &w.Text12, &w.Text13, &w.Text14,
                         &w.Text15, &w.Text16, &w.Text17, &w.Text25}) {
        box->key_hook = digits_only;
        trim_on_change(*box);
    }
    trim_on_change(w.Text3);
    trim_on_change(w.Text20);

    companions(w.Check1, {&w.Combo14});
    companions(w.Check2, {&w.Combo8});
    companions(w.Check13, {&w.Label38, &w.Text16});
    companions(w.Check14, {&w.Label39, &w.Text17});
    companions(w.Check17, {&w.Label45, &w.Label47, &w.Text18, &w.Text19, &w.Text21});
    w.Check6.on_click.connect([&w] { virtual_gps_rule(w); });
    w.Combo3.on_pick.connect([&w] { transmit_mode_rule(w); });
    on_change_or_pick(w.Combo1, w, path1_rule);
    on_change_or_pick(w.Combo10, w, path2_rule);
    on_change_or_pick(w.Combo12, w, path3_rule);

    w.Command0.on_click.connect([&w] { load_defaults(w); });
}

void load_defaults(app::MainWindow& w) {
    w.Text1.set_text(u"NOCALL");
    w.Combo5.set_text(u"9");
    w.Combo1.set_text(u"WIDE1");
    w.Combo9.set_text(u"1");
    w.Combo10.set_text(u"WIDE2");
    w.Combo11.set_text(u"1");
    w.Combo12.set_text(u"WIDE3");
    w.Combo13.set_text(u"1");
    w.Combo14.set_text(u"Off Duty");
    w.Combo16.set_text(u"ON");
    w.Combo18.set_text(u"km");
    w.Combo7.set_text(u"/");
    w.Text4.set_text(u">");
    w.Combo2.set_text(u"300ms");
    w.Check1.set_value(CheckBox::ticked);
    w.Text6.set_text(u"ORNIX");
    w.Text7.set_text(u"144.640MHz");
    w.Check2.set_value(CheckBox::clear);
    w.Combo8.set_text(u"WIDE1");
    w.Combo8.set_enabled(false);
    w.Combo3.set_text(u"Manual+Auto");
    w.Text10.set_text(u"0030");
    w.Option2.set_value(0, true);
    w.Check4.set_value(CheckBox::clear);
    w.Combo6.set_text(u"0");
    w.Combo4.set_text(u"0");
    w.Check5.set_value(CheckBox::clear);
    w.Text8.set_text(u"10");
    w.Text9.set_text(u"300");
    w.Text11.set_text(u"60");
    w.Text12.set_text(u"10");
    w.Text13.set_text(u"240");
    w.Text14.set_text(u"28");
    w.Text15.set_text(u"5");
    w.Check7.set_value(CheckBox::clear);
    w.Check8.set_value(CheckBox::clear);
    w.Option1.set_value(0, true);
    w.Slider2.set_value(6);
    w.Slider1.set_value(8);
    w.Slider3.set_value(1);
    w.Check9.set_value(CheckBox::clear);
    w.Check10.set_value(CheckBox::ticked);
    w.Check11.set_value(CheckBox::ticked);
    w.Check12.set_value(CheckBox::ticked);
    w.Check13.set_value(CheckBox::clear);
    w.Check16.set_value(CheckBox::clear);
    w.Text16.set_text(u"10");
    w.Text16.set_enabled(false);
    w.Check14.set_enabled(false);
    w.Text17.set_text(u"01");
    w.Check15.set_value(CheckBox::ticked);
    w.Check6.set_value(CheckBox::clear);
    w.Text2.set_text(u"!3035.00N/11417.00ErPHG1010");
    w.Text2.set_enabled(false);
    w.show_status(u"Default Load Successed");
    w.Command1.set_enabled(true);
    w.Command2.set_enabled(true);
    w.Text3.set_text(u"144.6400");
    w.Check3.set_value(CheckBox::ticked);
}

}  // namespace ornix::config
