#include "hosts/gui/widget_factory.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "hosts/gui/model_widgets.h"

namespace ornix::hosts {

using app::ControlSpec;
using base::Kind;

namespace {

// Tabs exactly as tall as the designed strip, so the pages start where the design has them.
class FixedTabBar : public QTabBar {
  public:
    explicit FixedTabBar(int height) : height_(height) {}

  protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        size.setHeight(height_);
        return size;
    }

  private:
    int height_;
};

// The controls of a page are placed relative to the tab control, as designed. Each page holds
// a surface the size of the whole tab control, kept at the tab control's origin.
class TabWidget : public QTabWidget {
  public:
    TabWidget(int bar_height, QWidget* parent) : QTabWidget(parent) {
        setTabBar(new FixedTabBar(bar_height));
        setDocumentMode(true);
    }

    QWidget* add_page(const QString& caption) {
        auto* page = new QWidget;
        page->setFocusPolicy(Qt::NoFocus);
        auto* surface = new QWidget(page);
        surfaces_.push_back(surface);
        addTab(page, caption);
        return surface;
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QTabWidget::resizeEvent(event);
        align_surfaces();
    }
    void showEvent(QShowEvent* event) override {
        QTabWidget::showEvent(event);
        align_surfaces();
    }

  private:
    void align_surfaces() {
        QWidget* current = currentWidget();
        if (!current) return;
        // Every page of the stack shares the current page's origin.
        const QPoint origin = current->mapTo(this, QPoint(0, 0));
        for (QWidget* surface : surfaces_) surface->setGeometry(QRect(-origin, size()));
    }

    std::vector<QWidget*> surfaces_;
};

// A combo box that tells before its list opens, so the list can be brought up to date.
class RefreshingComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    std::function<void()> before_popup;

    // Editable with this line edit, completing nothing: the text is what was typed.
    // setEditable would make a line edit of its own and the list's popup, and setLineEdit a
    // completer for an edit without one; each costs more than the rest of the box. The
    // placeholder is lent for the call only, so one serves every box.
    void set_line_edit(QLineEdit* edit, QCompleter& placeholder) {
        edit->setCompleter(&placeholder);
        setLineEdit(edit);
        setCompleter(nullptr);
    }

    void showPopup() override {
        if (before_popup) before_popup();
        QComboBox::showPopup();
    }
};

// Keyboard access keys, put into the shown captions only: the captions themselves are the
// program's texts. Page by page no letter is taken twice, a letter on both pages does the same
// thing on both (Alt+S saves a file, never writes to the module), and the tab keys clash with
// none.
struct Mnemonic {
    const char* control;
    char16_t letter;
};

constexpr Mnemonic kMnemonics[] = {
    {"read_button", u'R'},           {"write_button", u'W'},     {"load_default_button", u'D'},
    {"load_file_button", u'L'},      {"save_file_button", u'S'}, {"exit_button", u'x'},
    {"gprs_load_file_button", u'L'}, {"gprs_read_button", u'R'}, {"gprs_write_button", u'a'},
};
constexpr char16_t kTabMnemonics[] = {u'F', u'G'};

QString with_mnemonic(const std::u16string& caption, char16_t letter) {
    QString shown = QString::fromStdU16String(caption);
    shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
    const auto at = shown.indexOf(QChar(letter));
    if (at >= 0) shown.insert(at, QChar(u'&'));
    return shown;
}

// The list is compared with the one shown last, not with the widget's items: converting and
// comparing every item on each refresh costs more than the rest of the refresh.
void refresh_items(QComboBox* combo, const base::ComboBox& box,
                   std::vector<std::u16string>& shown) {
    if (box.items() == shown) return;
    shown = box.items();
    combo->clear();
    // All at once: the box reacts to each insertion, one by one it would react once per item.
    QStringList items;
    items.reserve(static_cast<qsizetype>(shown.size()));
    for (const auto& item : shown) items.append(qstr(item));
    combo->addItems(items);
}

int item_index(const base::ComboBox& box) {
    const auto& items = box.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == box.text()) return static_cast<int>(i);
    }
    return -1;
}

// Read Config, Write Config and the GPRS page's Read and Save and Write: dialogues with the
// tracker that run for seconds inside their click.
bool runs_dialogue(const std::string& button) {
    return button == "read_button" || button == "write_button" || button == "gprs_read_button" ||
           button == "gprs_write_button";
}

}  // namespace

WidgetFactory::WidgetFactory(app::MainWindow& window, FormWidgets& made, BindingScheduler& bindings,
                             const AccessibleNames& names, const TwipScale& scale, Act act,
                             const std::function<void()>& port_list_opening)
    : window_(window),
      made_(made),
      bindings_(bindings),
      names_(names),
      scale_(scale),
      act_(std::move(act)),
      port_list_opening_(port_list_opening) {}

QWidget* WidgetFactory::create(const ControlSpec& spec, QWidget* parent) {
    base::Control& control = *window_.find(spec.name);
    QWidget* created = nullptr;
    switch (spec.kind) {
        case Kind::label:
            created = create_label(static_cast<base::Label&>(control), parent);
            break;
        case Kind::text_box:
            created = create_text_box(static_cast<base::TextBox&>(control), parent);
            break;
        case Kind::combo_box:
            created = create_combo_box(static_cast<base::ComboBox&>(control), spec, parent);
            break;
        case Kind::check_box:
            created = create_check_box(static_cast<base::CheckBox&>(control), parent);
            break;
        case Kind::option_group:
            // One button of the group: the view holds it by group and index, not by name.
            return create_option_button(static_cast<base::OptionGroup&>(control), spec, parent);
        case Kind::slider:
            created = create_slider(static_cast<base::Slider&>(control), parent);
            break;
        case Kind::button:
            created = create_button(static_cast<base::Button&>(control), parent);
            break;
        case Kind::frame:
            created = create_frame(static_cast<base::Frame&>(control), parent);
            break;
        case Kind::tab:
            created = create_tab(static_cast<base::TabControl&>(control), parent);
            break;
    }
    created->setObjectName(QString::fromLatin1(spec.designer));
    made_.named[spec.name] = created;
    return created;
}

QWidget* WidgetFactory::create_label(base::Label& label, QWidget* parent) {
    auto* w = new QLabel(parent);
    // Captions are plain text: the version label shows what the tracker sent.
    w->setTextFormat(Qt::PlainText);
    w->setWordWrap(true);
    w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bindings_.bind(label, w, [w, &label] {
        const QString text = shown_text(label.caption());
        if (w->text() != text) w->setText(text);
        w->setEnabled(label.enabled());
        // A new palette or font polishes the label again: set only what changed.
        QPalette palette;
        if (auto colour = label.fore_colour()) {
            palette = w->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgb(*colour));
        }
        if (w->palette() != palette) w->setPalette(palette);
        if (w->font().underline() != label.underline()) {
            QFont font = w->font();
            font.setUnderline(label.underline());
            w->setFont(font);
        }
    });
    return w;
}

QWidget* WidgetFactory::create_text_box(base::TextBox& box, QWidget* parent) {
    if (box.multiline) {
        auto* w = new ModelTextView(box, parent);
        bindings_.bind(box, w, [w, &box] {
            w->setEnabled(box.enabled());
            w->refresh();
        });
        return w;
    }
    auto* w = new ModelLineEdit(std::make_unique<BoxTextModel<base::TextBox>>(box), parent);
    w->set_secret(box.secret);
    bindings_.bind(box, w, [w, &box] {
        w->setEnabled(box.enabled());
        show_mark(w, box.marked());
        w->refresh();
    });
    return w;
}

QWidget* WidgetFactory::create_combo_box(base::ComboBox& box, const ControlSpec& spec,
                                         QWidget* parent) {
    auto* w = new RefreshingComboBox(parent);
    if (spec.list == app::List::ports) {
        w->before_popup = [opening = &port_list_opening_] {
            if (*opening) (*opening)();
        };
    }
    ModelLineEdit* edit = nullptr;
    if (!box.list_only()) {
        w->setInsertPolicy(QComboBox::NoInsert);
        edit = new ModelLineEdit(std::make_unique<BoxTextModel<base::ComboBox>>(box));
        w->set_line_edit(edit, no_completion_);
    }
    // A pick from the list, by pointer, arrow keys, wheel or a typed initial.
    QObject::connect(w, &QComboBox::activated, w, [act = act_, &box](int index) {
        act(false, [&box, index] { box.pick(static_cast<std::size_t>(index)); });
    });
    bindings_.bind(box, w, [w, edit, &box, shown_items = std::vector<std::u16string>()]() mutable {
        refresh_items(w, box, shown_items);
        w->setEnabled(box.enabled());
        show_mark(w, box.marked());
        if (w->currentIndex() != item_index(box)) w->setCurrentIndex(item_index(box));
        if (edit) edit->refresh();
    });
    return w;
}

QWidget* WidgetFactory::create_check_box(base::CheckBox& box, QWidget* parent) {
    auto* w = new ModelCheckBox(box, parent);
    bindings_.bind(box, w, [w, &box] {
        w->setEnabled(box.enabled());
        w->refresh();
    });
    return w;
}

QWidget* WidgetFactory::create_option_button(base::OptionGroup& group, const ControlSpec& spec,
                                             QWidget* parent) {
    const auto index = static_cast<std::size_t>(spec.index);
    auto* w = new ModelRadioButton(group, index, parent);
    auto& buttons = made_.option_buttons[spec.name];
    if (buttons.size() <= index) buttons.resize(index + 1);
    buttons[index] = w;
    bindings_.bind(group, w, [w] { w->refresh(); });
    return w;
}

QWidget* WidgetFactory::create_slider(base::Slider& slider, QWidget* parent) {
    auto* w = new QSlider(Qt::Horizontal, parent);
    w->setRange(slider.min(), slider.max());
    w->setPageStep(1);
    w->setTickPosition(QSlider::TicksBelow);
    w->setTickInterval(1);
    QObject::connect(w, &QSlider::valueChanged, w, [act = act_, &slider](int value) {
        act(false, [&slider, value] { slider.set_value(value); });
    });
    bindings_.bind(slider, w, [w, &slider] {
        const QSignalBlocker blocker(w);
        w->setEnabled(slider.enabled());
        w->setValue(slider.value());
    });
    return w;
}

QWidget* WidgetFactory::create_button(base::Button& button, QWidget* parent) {
    auto* w = new QPushButton(parent);
    const bool dialogue = runs_dialogue(button.name());
    QObject::connect(w, &QPushButton::clicked, w, [act = act_, &button, dialogue] {
        act(dialogue, [&button] { button.click(); });
    });
    char16_t letter = 0;
    for (const Mnemonic& m : kMnemonics) {
        if (button.name() == std::string_view(m.control)) letter = m.letter;
    }
    bindings_.bind(button, w, [w, &button, &names = names_, letter] {
        w->setText(with_mnemonic(button.caption(), letter));
        w->setAccessibleName(names.of_button(button));
        w->setEnabled(button.enabled());
    });
    return w;
}

QWidget* WidgetFactory::create_frame(base::Frame& frame, QWidget* parent) {
    auto* w = new QGroupBox(qstr(frame.caption), parent);
    bindings_.bind(frame, w, [w, &frame] { w->setEnabled(frame.enabled()); });
    return w;
}

QTabWidget* WidgetFactory::create_tab(base::TabControl& tab, QWidget* parent) {
    auto* w = new TabWidget(scale_.px(360), parent);
    for (std::size_t i = 0; i < tab.page_count(); ++i) {
        const char16_t letter = i < std::size(kTabMnemonics) ? kTabMnemonics[i] : 0;
        made_.pages.push_back(w->add_page(with_mnemonic(tab.page_caption(i), letter)));
    }
    // Selecting the GPRS page, or leaving it, talks to the tracker.
    QObject::connect(w, &QTabWidget::currentChanged, w, [act = act_, &tab](int index) {
        act(true, [&tab, index] { tab.select(index); });
    });
    bindings_.bind(tab, w, [w, &tab] {
        const QSignalBlocker blocker(w);
        for (std::size_t i = 0; i < tab.page_count(); ++i) {
            w->setTabEnabled(static_cast<int>(i), tab.tab_enabled(i));
        }
        w->setEnabled(tab.enabled());
        w->setCurrentIndex(tab.current_page());
    });
    return w;
}

}  // namespace ornix::hosts
