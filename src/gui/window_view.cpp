/*
 * Builds the form's Qt widgets from the control catalogue and keeps them in step with the headless
 * controls behind them. Picks, clicks, slider moves and page changes go through act to the
 * control; the other way, the control's on_update runs a refresh that copies its state into the
 * widget. The constructor first creates the widgets in catalogue order, then adds progress bars
 * and accessible names, both of which look widgets up by name. Slider and tab refreshes block the
 * widget's signals, so that a refresh is not mistaken for a user action.
 */
#include "gui/window_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "gui/model_widgets.h"
#include "platform/host.h"
#include "platform/text.h"

namespace ornix::gui {

using app::ControlSpec;
using toolkit::Kind;

namespace {

QString qstr(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Hands the pointer movement over a widget (or any widget inside it) to its control.
class PointerForwarder : public QObject {
  public:
    using QObject::QObject;

    // Qt delivers mouse events to the innermost widget, such as the line edit of an editable combo
    // box, so the children present now are registered too. Where a widget is registered twice, the
    // later control replaces the earlier one.
    void watch(QWidget* widget, toolkit::Control& control) {
        QList<QWidget*> all = widget->findChildren<QWidget*>();
        all.prepend(widget);
        for (QWidget* w : all) {
            // Without tracking, Qt reports movement only while a mouse button is held down.
            w->setMouseTracking(true);
            w->installEventFilter(this);
            controls_[w] = &control;
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            if (auto it = controls_.find(watched); it != controls_.end())
                it->second->pointer_move();
        }
        // The movement is just observed; the widget still handles the event itself.
        return false;
    }

  private:
    std::unordered_map<QObject*, toolkit::Control*> controls_;
};

// Tabs exactly as tall as the designed strip, so the pages start where the design has them.
class FixedTabBar : public QTabBar {
  public:
    explicit FixedTabBar(int height) : height_(height) {}

  protected:
    // The width stays what Qt computes from the caption; the height alone is replaced.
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
        // The tab bar has to be replaced before the first page is added, as QTabWidget requires.
        setTabBar(new FixedTabBar(bar_height));
        setDocumentMode(true);
    }

    // Returns the surface, not the page, because the controls belong on the surface. No layout
    // manages it: align_surfaces gives it its geometry.
    QWidget* add_page(const QString& caption) {
        auto* page = new QWidget;
        auto* surface = new QWidget(page);
        surfaces_.push_back(surface);
        addTab(page, caption);
        return surface;
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        // The base class lays out the pages first; align_surfaces reads the position that results
        // from this.
        QTabWidget::resizeEvent(event);
        align_surfaces();
    }
    void showEvent(QShowEvent* event) override {
        QTabWidget::showEvent(event);
        align_surfaces();
    }

  private:
    // Shifts the surfaces back by the offset of the page within the tab control. With a page
    // starting at (0, 24) a surface goes to (0, -24), so a control at y = 30 on it appears 30
    // pixels below the top of the tab control, as designed.
    void align_surfaces() {
        QWidget* current = currentWidget();
        if (!current) return;
        // Every page of the stack shares the current page's origin.
        const QPoint origin = current->mapTo(this, QPoint(0, 0));
        for (QWidget* surface : surfaces_) surface->setGeometry(QRect(-origin, size()));
    }

    std::vector<QWidget*> surfaces_;
};

// Inputs without a caption of their own are named by the control that captions them on the
// form (a label, a check box or a frame), or by a short description where the form has none.
struct InputCaption {
    const char* input;
    const char* captioned_by;
    const char16_t* description = nullptr;
};

// The names must exist in the catalogue, since name_inputs looks them up with at(), which throws
// for an unknown one. A row without a captioning control has to carry a description.
constexpr InputCaption kInputCaptions[] = {
    {"Text1", "Label4"},
    {"Combo5", "Label8"},
    {"Combo1", "Label5"},
    {"Combo10", "Label32"},
    {"Combo12", "Label36"},
    {"Text4", "Label7"},
    {"Combo7", "Label6"},
    {"Combo2", "Label10"},
    {"Combo6", "Label15"},
    {"Combo4", "Label16"},
    {"Combo18", "Label44"},
    {"Text7", "Label11"},
    {"Text6", "Label22"},
    {"Combo8", "Label3"},
    {"Text3", "Label2"},
    {"Text5", "Label21"},
    {"Slider3", "Label37"},
    {"Combo3", "Label14"},
    {"Text16", "Label38"},
    {"Text10", "Label13"},
    {"Text17", "Label39"},
    {"Text2", "Check6"},
    {"Text8", "Label12"},
    {"Text9", "Label24"},
    {"Text14", "Label27"},
    {"Text11", "Label23"},
    {"Text12", "Label25"},
    {"Text13", "Label26"},
    {"Text15", "Label28"},
    {"Combo16", "Frame18"},
    {"Slider2", "Label30"},
    {"Slider1", "Label31"},
    {"Text27", "Label51"},
    {"Combo17", "Label43"},
    {"Text25", "Label41"},
    {"Combo15", "Label46"},
    {"Text20", "Label40"},
    {"Text18", "Check17"},
    {"Text19", "Label45"},
    {"Text21", "Label47"},
    {"Text24", "Frame17"},
    {"Combo9", nullptr, u"Path1 hops"},
    {"Combo11", nullptr, u"Path2 hops"},
    {"Combo13", nullptr, u"Path3 hops"},
    {"Combo14", nullptr, u"MIC-E message"},
    {"CmbCommPort", nullptr, u"Port"},
    {"TxtDisp", nullptr, u"Monitor"},
};

// Tries the captioned types in turn; a control of another type gives an empty string.
std::u16string caption_of(const toolkit::Control& control) {
    if (auto* label = dynamic_cast<const toolkit::Label*>(&control)) return label->caption();
    if (auto* check = dynamic_cast<const toolkit::CheckBox*>(&control)) return check->caption();
    if (auto* frame = dynamic_cast<const toolkit::Frame*>(&control)) return frame->caption;
    if (auto* button = dynamic_cast<const toolkit::Button*>(&control)) return button->caption();
    return {};
}

// Connects a refresh to the control and runs it once; it stops with the widget.
template <typename W, typename F>
void bind(toolkit::Control& control, W* widget, F refresh) {
    // The first run puts the control's present state into the new widget.
    refresh();
    // The connection can outlast the widget, while refresh holds plain pointers to it. QPointer
    // turns null when the widget is deleted, and the refresh is then skipped.
    control.on_update.connect([guard = QPointer<W>(widget), refresh] {
        if (guard) refresh();
    });
}

// Rebuilds the list only when the count or a text differs. An unchanged list keeps its current
// index, which clear() would lose; after a rebuild the caller sets the index again.
void refresh_items(QComboBox* combo, const toolkit::ComboBox& box) {
    const auto& items = box.items();
    bool same = combo->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < combo->count(); ++i) {
        same = combo->itemText(i) == qstr(items[static_cast<std::size_t>(i)]);
    }
    if (same) return;
    combo->clear();
    for (const auto& item : items) combo->addItem(qstr(item));
}

// The first match counts if a text occurs twice. With the items "A" and "B", the text "B" gives 1
// and a typed "C" gives -1, which Qt takes as no selection.
int item_index(const toolkit::ComboBox& box) {
    const auto& items = box.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == box.text()) return static_cast<int>(i);
    }
    return -1;
}

// Read Config, Write Config and the GPRS page's Read and Save and Write: dialogues with the
// tracker that run for seconds inside their click.
bool runs_dialogue(const std::string& button) {
    return button == "Command1" || button == "Command2" || button == "Command6" ||
           button == "Command7";
}

}  // namespace

// Rounds to the nearest pixel: at 96 dpi 120 twips give 8, and 100 twips, 6.67 pixels, give 7.
int TwipScale::px(int twips) const {
    return static_cast<int>(std::lround(twips * dpi_ / 1440.0));
}

// Position and size are rounded separately, so a right edge can differ by a pixel from its own
// rounded value: left 100 and width 100 give 7 + 7 = 14 at 96 dpi, while 200 twips alone give 13.
QRect TwipScale::rect(const toolkit::Place& place) const {
    return {px(place.left), px(place.top), px(place.width), px(place.height)};
}

// The scale is taken from the screen here, before build places anything with it. The build step
// must come before the progress bars and the input names, which need its widgets and their sizes.
WindowView::WindowView(app::MainWindow& window, QWidget* parent)
    : QWidget(parent), window_(window), scale_(screen()->logicalDotsPerInch()) {
    setWindowTitle(qstr(app::kWindowCaption));
    // The design's small dialog font, narrow where the system has a narrow cut: the captions
    // were fitted to a narrow face.
    QFont small = font();
    small.setPointSizeF(8);
    small.setStretch(QFont::SemiCondensed);
    setFont(small);

    build();
    add_progress_bar("Frame11");
    add_progress_bar("Frame17");
    name_inputs();

    // Between these limits the user can drag the window to any size, so the monitor may also be
    // partly visible.
    setMinimumSize(designed_size());
    setMaximumSize(full_size());
    resize(designed_size());

    // One action serves both ways in: the Ctrl+M shortcut and, through the policy set below, the
    // window's context menu.
    auto* monitor = new QAction(QStringLiteral("Monitor"), this);
    monitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(monitor, &QAction::triggered, this, [this] { toggle_monitor(); });
    addAction(monitor);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Gives null for an unknown name and also for an option group, whose buttons are kept apart in
// option_buttons_.
QWidget* WindowView::widget(const std::string& name) const {
    auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

QRadioButton* WindowView::option_button(const std::string& group, std::size_t index) const {
    auto it = option_buttons_.find(group);
    if (it == option_buttons_.end() || index >= it->second.size()) return nullptr;
    return it->second[index];
}

QSize WindowView::designed_size() const {
    return {scale_.px(app::kDesignWidth), scale_.px(app::kDesignHeight)};
}

QSize WindowView::full_size() const {
    // Everything placed on the window itself, with the design's margin around it.
    QRect all(QPoint(0, 0), designed_size());
    // An empty container name means that the control sits directly on the window. Controls inside
    // frames or pages are skipped, as their places are relative to their container.
    for (const ControlSpec& spec : app::catalogue()) {
        if (*spec.container == '\0') all |= scale_.rect(spec.place);
    }
    const int margin = scale_.px(120);
    // QRect::right() is the last pixel inside, one less than the width here: a 600 pixel wide area
    // has right 599, and with a margin of 8 the result is 608.
    return {all.right() + 1 + margin, all.bottom() + 1 + margin};
}

void WindowView::toggle_monitor() {
    // A window dragged to a width in between counts as not yet widened, so it grows to the full
    // size first.
    resize(width() < full_size().width() ? full_size() : designed_size());
}

void WindowView::closeEvent(QCloseEvent* event) {
    // A dialogue still on the port ends first; the window closes after it.
    if (on_close && !on_close()) {
        // Ignoring the event keeps the window open. A later close() comes through here again and
        // asks on_close anew; without a callback the window closes at once.
        event->ignore();
        return;
    }
    event->accept();
}

// Relies on the catalogue listing a container before the controls in it, because container_of
// looks up widgets made earlier in the same loop.
void WindowView::build() {
    auto* pointer = new PointerForwarder(this);
    for (const ControlSpec& spec : app::catalogue()) {
        QWidget* w = create(spec, container_of(spec));
        w->setGeometry(scale_.rect(spec.place));
        // Watched right after creation, before later controls are put inside, so a frame does not
        // claim the pointer movement of the controls it contains.
        pointer->watch(w, *window_.find(spec.name));
    }
    // Controls are drawn above the frames beside them: the hop boxes of Path1 and Path2 sit on
    // the page over the "Main" frame.
    for (const ControlSpec& spec : app::catalogue()) {
        // Raising needs all widgets to exist, hence the second pass. Option buttons are reached by
        // group and index, as they have no entry in widgets_.
        if (spec.kind == Kind::option_group) {
            option_buttons_[spec.name][static_cast<std::size_t>(spec.index)]->raise();
        } else if (spec.kind != Kind::frame) {
            widgets_.at(spec.name)->raise();
        }
    }
}

QWidget* WindowView::container_of(const ControlSpec& spec) {
    const std::string container = spec.container;
    if (container.empty()) return this;
    // What belongs to the tab control hangs on the surface of its page, not on the tab widget
    // itself. The surfaces exist once create_tab has run; before that at() throws.
    if (container == "SSTab1") return pages_.at(static_cast<std::size_t>(spec.page));
    return widgets_.at(container);
}

// Makes the widget for one catalogue entry, connects its user actions and binds its refresh. The
// static casts rely on the entry's kind matching the class of the control found under its name.
QWidget* WindowView::create(const ControlSpec& spec, QWidget* parent) {
    toolkit::Control& control = *window_.find(spec.name);
    QWidget* created = nullptr;
    switch (spec.kind) {
        case Kind::label: {
            auto& label = static_cast<toolkit::Label&>(control);
            auto* w = new QLabel(parent);
            // Captions are plain text: the version label shows what the tracker sent.
            w->setTextFormat(Qt::PlainText);
            w->setWordWrap(true);
            w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            bind(label, w, [w, &label] {
                w->setText(shown_text(label.caption()));
                w->setEnabled(label.enabled());
                // A label without a colour of its own gets an empty palette, which returns it to
                // the inherited colours; otherwise an earlier colour would remain.
                QPalette palette;
                if (auto colour = label.fore_colour()) {
                    palette = w->palette();
                    palette.setColor(QPalette::WindowText, QColor::fromRgb(*colour));
                }
                w->setPalette(palette);
                QFont font = w->font();
                font.setUnderline(label.underline());
                w->setFont(font);
            });
            created = w;
            break;
        }
        case Kind::text_box: {
            auto& box = static_cast<toolkit::TextBox&>(control);
            if (box.multiline) {
                auto* w = new ModelTextView(box, parent);
                bind(box, w, [w, &box] {
                    w->setEnabled(box.enabled());
                    w->refresh();
                });
                created = w;
            } else {
                auto* w = new ModelLineEdit(std::make_unique<BoxTextModel<toolkit::TextBox>>(box),
                                            parent);
                // Shown while being typed, masked otherwise.
                if (box.secret) w->setEchoMode(QLineEdit::PasswordEchoOnEdit);
                bind(box, w, [w, &box] {
                    w->setEnabled(box.enabled());
                    w->refresh();
                });
                created = w;
            }
            break;
        }
        case Kind::combo_box: {
            auto& box = static_cast<toolkit::ComboBox&>(control);
            auto* w = new QComboBox(parent);
            ModelLineEdit* edit = nullptr;
            if (!box.list_only()) {
                w->setEditable(true);
                // Keeps Qt from adding typed text to the list on Enter, which would make it differ
                // from the model's items.
                w->setInsertPolicy(QComboBox::NoInsert);
                edit = new ModelLineEdit(std::make_unique<BoxTextModel<toolkit::ComboBox>>(box));
                w->setLineEdit(edit);
                // Typing completes nothing: the text is what was typed.
                w->setCompleter(nullptr);
            }
            // A pick from the list, by pointer, arrow keys, wheel or a typed initial.
            connect(w, &QComboBox::activated, this, [this, &box](int index) {
                // The activated signal comes from user picks and not from setCurrentIndex, so the
                // refresh below needs no signal blocker.
                act(false, [&box, index] { box.pick(static_cast<std::size_t>(index)); });
            });
            bind(box, w, [w, edit, &box] {
                refresh_items(w, box);
                w->setEnabled(box.enabled());
                if (w->currentIndex() != item_index(box)) w->setCurrentIndex(item_index(box));
                // Must come last: changing the index writes that item's text into the line edit,
                // or clears it for -1, and this puts the model's text back.
                if (edit) edit->refresh();
            });
            created = w;
            break;
        }
        case Kind::check_box: {
            auto& box = static_cast<toolkit::CheckBox&>(control);
            auto* w = new ModelCheckBox(box, parent);
            bind(box, w, [w, &box] {
                w->setEnabled(box.enabled());
                w->refresh();
            });
            created = w;
            break;
        }
        case Kind::option_group: {
            auto& group = static_cast<toolkit::OptionGroup&>(control);
            const auto index = static_cast<std::size_t>(spec.index);
            auto* w = new ModelRadioButton(group, index, parent);
            auto& buttons = option_buttons_[spec.name];
            // Each entry makes one button of the group. The vector grows to fit the index, so the
            // buttons may come in any order.
            if (buttons.size() <= index) buttons.resize(index + 1);
            buttons[index] = w;
            // The buttons all listen to the group, so selecting one also refreshes those that lose
            // the selection.
            bind(group, w, [w] { w->refresh(); });
            // Returns before the registration in widgets_, where buttons sharing the group's name
            // would overwrite one another.
            return w;
        }
        case Kind::slider: {
            auto& slider = static_cast<toolkit::Slider&>(control);
            auto* w = new QSlider(Qt::Horizontal, parent);
            w->setRange(slider.min(), slider.max());
            w->setPageStep(1);
            w->setTickPosition(QSlider::TicksBelow);
            w->setTickInterval(1);
            connect(w, &QSlider::valueChanged, this, [this, &slider](int value) {
                act(false, [&slider, value] { slider.set_value(value); });
            });
            bind(slider, w, [w, &slider] {
                // Without the blocker, setValue would emit valueChanged and send the model's own
                // value back to it as a user action.
                const QSignalBlocker blocker(w);
                w->setEnabled(slider.enabled());
                w->setValue(slider.value());
            });
            created = w;
            break;
        }
        case Kind::button: {
            auto& button = static_cast<toolkit::Button&>(control);
            auto* w = new QPushButton(parent);
            const bool dialogue = runs_dialogue(spec.name);
            connect(w, &QPushButton::clicked, this,
                    [this, &button, dialogue] { act(dialogue, [&button] { button.click(); }); });
            bind(button, w, [w, &button] {
                w->setText(qstr(button.caption()));
                w->setAccessibleName(qstr(button.caption()));
                w->setEnabled(button.enabled());
            });
            created = w;
            break;
        }
        case Kind::frame: {
            auto& frame = static_cast<toolkit::Frame&>(control);
            auto* w = new QGroupBox(qstr(frame.caption), parent);
            bind(frame, w, [w, &frame] { w->setEnabled(frame.enabled()); });
            created = w;
            break;
        }
        case Kind::tab:
            created = create_tab(static_cast<toolkit::TabControl&>(control), parent);
            break;
    }
    widgets_[spec.name] = created;
    return created;
}

QTabWidget* WindowView::create_tab(toolkit::TabControl& tab, QWidget* parent) {
    auto* w = new TabWidget(scale_.px(360), parent);
    // The pages are added before currentChanged is connected, because adding the first one already
    // changes the current index from -1 to 0 and would count as a selection. Their order gives the
    // page numbers that container_of uses.
    for (std::size_t i = 0; i < tab.page_count(); ++i) {
        pages_.push_back(w->add_page(qstr(tab.page_caption(i))));
    }
    // Selecting the GPRS page, or leaving it, talks to the tracker.
    connect(w, &QTabWidget::currentChanged, this,
            [this, &tab](int index) { act(true, [&tab, index] { tab.select(index); }); });
    bind(tab, w, [w, &tab] {
        // Selecting a page from here must not reach tab.select, which can start a dialogue.
        const QSignalBlocker blocker(w);
        for (std::size_t i = 0; i < tab.page_count(); ++i) {
            w->setTabEnabled(static_cast<int>(i), tab.tab_enabled(i));
        }
        w->setEnabled(tab.enabled());
        // Set after the enabled states, since Qt may move to another page by itself when the
        // current one is disabled.
        w->setCurrentIndex(tab.current_page());
    });
    return w;
}

void WindowView::add_progress_bar(const std::string& frame) {
    QWidget* container = widgets_.at(frame);
    auto* bar = new QProgressBar(container);
    // No percentage: the dialogues have no known length.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    const int inset = scale_.px(60);
    const int height = std::max(2, scale_.px(45));
    const QSize size = container->size();
    // Places the bar along the bottom of the frame, whose size build has already set. At 96 dpi
    // the inset is 4 pixels, the height 3 and the gap below 2, so the bar starts 5 pixels above
    // the bottom edge.
    bar->setGeometry(inset, size.height() - height - scale_.px(30), size.width() - 2 * inset,
                     height);
    bar->setAccessibleName(QStringLiteral("Working"));
    bar->hide();
    progress_bars_.push_back(bar);
}

void WindowView::name_inputs() {
    for (const InputCaption& entry : kInputCaptions) {
        QWidget* input = widgets_.at(entry.input);
        if (!entry.captioned_by) {
            input->setAccessibleName(qstr(entry.description));
            continue;
        }
        input->setAccessibleName(qstr(caption_of(*window_.find(entry.captioned_by))));
        // Check boxes and frames supply a name too, but only a QLabel can have a buddy, which lets
        // a mnemonic in it move the focus to the input.
        if (auto* label = qobject_cast<QLabel*>(widgets_.at(entry.captioned_by))) {
            label->setBuddy(input);
        }
    }
}

void WindowView::act(bool dialogue, const std::function<void()>& action) {
    // Counts nested dialogues, since another action can arrive while one waits in its event loop.
    // The bars appear when the depth goes from 0 to 1, stay through 2 and back to 1, and disappear
    // at 0. Being a destructor, the second half also runs when an exception leaves act.
    struct Busy {
        WindowView& view;
        bool on;
        Busy(WindowView& v, bool dialogue) : view(v), on(dialogue) {
            if (on && view.busy_depth_++ == 0) {
                for (QProgressBar* bar : view.progress_bars_) bar->show();
            }
        }
        ~Busy() {
            if (on && --view.busy_depth_ == 0) {
                for (QProgressBar* bar : view.progress_bars_) bar->hide();
            }
        }
    } busy(*this, dialogue);
    try {
        action();
    } catch (const toolkit::ControlError& error) {
        // A refusal must not unwind through the event loop; the status line tells it.
        window_.show_status(platform::from_utf8(error.what()));
    } catch (const platform::PortError& error) {
        window_.show_status(platform::from_utf8(error.what()));
    }
}

}  // namespace ornix::gui
