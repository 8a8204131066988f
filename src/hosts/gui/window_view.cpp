#include "hosts/gui/window_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/platform/host.h"
#include "base/platform/serial_trace.h"
#include "base/platform/text.h"
#include "hosts/gui/frame_box.h"
#include "hosts/gui/model_widgets.h"

namespace ornix::hosts {

using app::ControlSpec;
using base::Kind;

namespace {

QString qstr(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Hands the pointer movement over a widget (or any widget inside it) and its leaving to its
// control, and shows the control's help text on the hint line while the widget has keyboard
// focus, as the pointer would.
class PointerForwarder : public QObject {
  public:
    PointerForwarder(app::MainWindow& window, QObject* parent) : QObject(parent), window_(window) {}

    void watch(QWidget* widget, base::Control& control) {
        QList<QWidget*> all = widget->findChildren<QWidget*>();
        all.prepend(widget);
        for (QWidget* w : all) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
            controls_[w] = &control;
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::Leave && type != QEvent::FocusIn &&
            type != QEvent::FocusOut) {
            return false;
        }
        auto it = controls_.find(watched);
        if (it == controls_.end()) return false;
        base::Control& control = *it->second;
        if (type == QEvent::MouseMove) {
            control.pointer_move();
        } else if (type == QEvent::Leave) {
            control.pointer_leave();
        } else if (!control.help.empty()) {
            if (type == QEvent::FocusOut) {
                window_.withdraw_passing();
            } else if (control.enabled()) {
                window_.show_passing(control.help);
            }
        }
        return false;
    }

  private:
    app::MainWindow& window_;
    std::unordered_map<QObject*, base::Control*> controls_;
};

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
// program's texts. Page by page no letter is taken twice, and the tab keys clash with none.
struct Mnemonic {
    const char* control;
    char16_t letter;
};

constexpr Mnemonic kMnemonics[] = {
    {"read_button", u'R'},           {"write_button", u'W'},     {"load_default_button", u'D'},
    {"load_file_button", u'L'},      {"save_file_button", u'S'}, {"exit_button", u'x'},
    {"gprs_load_file_button", u'L'}, {"gprs_read_button", u'R'}, {"gprs_write_button", u'S'},
};
constexpr char16_t kTabMnemonics[] = {u'F', u'G'};

// The tab page a control lies on, or -1 for one outside the tab control.
int page_of(const ControlSpec& spec) {
    for (const ControlSpec* s = &spec; *s->container != '\0';) {
        const ControlSpec* holder = app::control_by_key(s->container);
        if (holder->kind == Kind::tab) return s->page;
        s = holder;
    }
    return -1;
}

// Placed on the window itself beyond the designed width: the monitor pane and what lies beside
// it, out of sight until the window is widened to them.
bool beyond_design(const ControlSpec& spec) {
    return *spec.container == '\0' && spec.place.left >= app::kDesignWidth;
}

// The progress bars: under the status line beside the title, and under the GPRS monitor.
struct ProgressPlace {
    const char* container;
    base::Place place;
};
constexpr ProgressPlace kProgressBars[] = {
    {"title_frame", {3000, 20, 3300, 230}},
    {"gprs_page", {360, 8060, 6735, 220}},
};

QString with_mnemonic(const std::u16string& caption, char16_t letter) {
    QString shown = QString::fromStdU16String(caption);
    shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
    const auto at = shown.indexOf(QChar(letter));
    if (at >= 0) shown.insert(at, QChar(u'&'));
    return shown;
}

// Inputs without a caption of their own are named by the control that captions them on the
// form (a label, a check box or a frame), or by a short description where the form has none.
struct InputCaption {
    const char* input;
    const char* captioned_by;
    const char16_t* description = nullptr;
};

constexpr InputCaption kInputCaptions[] = {
    {"callsign", "callsign_label"},
    {"ssid", "ssid_label"},
    {"path1", "path1_label"},
    {"path2", "path2_label"},
    {"path3", "path3_label"},
    {"symbol", "symbol_label"},
    {"symbol_table", "symbol_table_label"},
    {"ptt_delay", "ptt_delay_label"},
    {"longitude_offset", "longitude_offset_label"},
    {"latitude_offset", "latitude_offset_label"},
    {"distance_unit", "distance_unit_label"},
    {"comment", "comment_label"},
    {"status_text", "status_text_label"},
    {"digi_alias", "digi_alias_label"},
    {"frequency", "frequency_label"},
    {"ctcss", "ctcss_label"},
    {"squelch", "squelch_label"},
    {"transmit_mode", "transmit_mode_label"},
    {"telemetry_every", "telemetry_every_label"},
    {"delay_time", "delay_time_label"},
    {"time_slot_second", "time_slot_second_label"},
    {"virtual_gps_report", "virtual_gps"},
    {"low_speed", "low_speed_label"},
    {"slow_rate", "slow_rate_label"},
    {"turn_angle", "turn_angle_label"},
    {"high_speed", "high_speed_label"},
    {"fast_rate", "fast_rate_label"},
    {"turn_slope", "turn_slope_label"},
    {"turn_time", "turn_time_label"},
    {"backlight", "backlight_frame"},
    {"tx_volume", "tx_volume_label"},
    {"rx_volume", "rx_volume_label"},
    {"gprs_callsign", "gprs_callsign_label"},
    {"gprs_ssid", "gprs_ssid_label"},
    {"passcode", "passcode_label"},
    {"server", "server_label"},
    {"server_port", "server_port_label"},
    {"apn", "apn_enabled"},
    {"apn_user", "apn_user_label"},
    {"apn_password", "apn_password_label"},
    {"gprs_monitor", "gprs_display_frame"},
    {"path1_hops", nullptr, u"Path1 hops"},
    {"path2_hops", nullptr, u"Path2 hops"},
    {"path3_hops", nullptr, u"Path3 hops"},
    {"mic_e_message", nullptr, u"MIC-E message"},
    {"com_port", nullptr, u"Port"},
    {"monitor", nullptr, u"Monitor"},
};

std::u16string caption_of(const base::Control& control) {
    if (auto* label = dynamic_cast<const base::Label*>(&control)) return label->caption();
    if (auto* check = dynamic_cast<const base::CheckBox*>(&control)) return check->caption();
    if (auto* frame = dynamic_cast<const base::Frame*>(&control)) return frame->caption;
    if (auto* button = dynamic_cast<const base::Button*>(&control)) return button->caption();
    return {};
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

// Connects a refresh to the control and runs it once; it stops with the widget. What the
// receive side changes is shown once per turn of the event loop: a report arrives byte by
// byte and sets a field once per byte of its line.
void WindowView::bind(base::Control& control, QWidget* widget, std::function<void()> refresh) {
    refresh();
    auto& binding = *bindings_.emplace_back(
        std::make_unique<Binding>(Binding{QPointer<QWidget>(widget), std::move(refresh)}));
    control.on_update.connect([this, &binding] {
        if (!binding.widget) return;
        if (window_.receiving == 0) {
            binding.refresh();
            return;
        }
        if (binding.pending) return;
        binding.pending = true;
        pending_.push_back(&binding);
        if (pending_.size() == 1) {
            QMetaObject::invokeMethod(
                this, [this] { flush(); }, Qt::QueuedConnection);
        }
    });
}

void WindowView::flush() {
    // A refresh may change nothing in the model, so nothing is added meanwhile.
    for (Binding* binding : pending_) {
        binding->pending = false;
        QWidget* widget = binding->widget;
        if (!widget) continue;
        if (isVisible() && !widget->isVisible()) {
            // On the page not shown: a report fills many such fields, and laying out their
            // text can wait until the page is shown.
            if (deferred_.emplace(widget, binding).second) widget->installEventFilter(this);
            continue;
        }
        binding->refresh();
    }
    pending_.clear();
}

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (std::ranges::find(pages_not_built_, watched) != pages_not_built_.end()) build_rest();
        if (auto it = deferred_.find(watched); it != deferred_.end()) {
            watched->removeEventFilter(this);
            Binding* binding = it->second;
            deferred_.erase(it);
            if (binding->widget) binding->refresh();
        }
    }
    return QWidget::eventFilter(watched, event);
}

int TwipScale::px(int twips) const {
    return static_cast<int>(std::lround(twips * dpi_ / 1440.0));
}

QRect TwipScale::rect(const base::Place& place) const {
    return {px(place.left), px(place.top), px(place.width), px(place.height)};
}

namespace {

// The design's small dialog font, narrow where the system has a narrow cut: the captions were
// fitted to a narrow face.
QFont design_font(QFont font) {
    font.setPointSizeF(8);
    font.setStretch(QFont::SemiCondensed);
    // Latin captions and values need no kerning or ligatures, and shaping them is most of what
    // a changed text costs; scripts that need shaping still get it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Each glyph on whole pixels, crisp at this small size and rendered once, not at each of the
    // fractional positions light hinting places it at.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// How much larger than designed the whole layout must be for every caption to fit its place
// in this font, wrapping where the design gives it the height: at least 1, so the layout keeps
// its proportions and grows with the font.
double fit_factor(const QFont& font, double dpi) {
    const QFontMetrics metrics(font);
    const TwipScale designed(dpi);
    double factor = 1.0;
    for (const ControlSpec& spec : app::catalogue()) {
        if (spec.kind != Kind::label || *spec.caption == u'\0') continue;
        const QString text = qstr(spec.caption);
        const auto fits = [&](double f) {
            const int width = designed.px(static_cast<int>(spec.place.width * f));
            const int height = designed.px(static_cast<int>(spec.place.height * f));
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, width, 1 << 16), Qt::TextWordWrap, text);
            return needed.width() <= width && needed.height() <= std::max(height, metrics.height());
        };
        // Grown in small steps; a caption that needs more than half again is left to clip
        // rather than blow the window up.
        while (factor < 1.5 && !fits(factor)) factor += 0.02;
    }
    return factor;
}

}  // namespace

WindowView::WindowView(app::MainWindow& window, QWidget* parent)
    : QWidget(parent),
      window_(window),
      scale_(screen()->logicalDotsPerInch() *
             fit_factor(design_font(font()), screen()->logicalDotsPerInch())) {
    // Qt puts the modified mark where "[*]" stands.
    setWindowTitle(qstr(app::kWindowCaption) + QStringLiteral("[*]"));
    setFont(design_font(font()));

    // The form keeps the designed layout at the screen's scale; the window around it can be
    // any size, and scrolls the form when it is smaller.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(false);
    form_ = new QWidget;
    form_->setFixedSize(designed_size());
    scroll_->setWidget(form_);
    // Whatever takes keyboard focus is scrolled into view, however it got there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && form_->isAncestorOf(now)) scroll_to_focus(*now);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    // What the window shows at first is built now; the other pages and the monitor pane wait.
    const int shown_page = static_cast<int>(window_.tabs.current_page());
    std::vector<const ControlSpec*> now;
    for (const ControlSpec& spec : app::catalogue()) {
        const int page = page_of(spec);
        const bool later = beyond_design(spec) || (page >= 0 && page != shown_page);
        (later ? rest_ : now).push_back(&spec);
    }
    build(now);
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (static_cast<int>(page) == shown_page) continue;
        pages_[page]->installEventFilter(this);
        pages_not_built_.push_back(pages_[page]);
    }
    for (base::Control* control : window_.controls()) {
        control->on_update.connect([view = QPointer<WindowView>(this)] {
            if (view) view->schedule_title();
        });
    }
    window_.on_progress.connect([view = QPointer<WindowView>(this)] {
        if (view && view->busy()) view->show_progress();
    });

    setMinimumSize(scale_.px(2400), scale_.px(1800));
    fit_to(designed_size());

    auto* monitor = new QAction(QStringLiteral("Monitor"), this);
    monitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(monitor, &QAction::triggered, this, [this] { toggle_monitor(); });
    addAction(monitor);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void WindowView::offer_trace(const base::TraceMemory& trace) {
    trace_ = &trace;
    add_save_trace();
}

void WindowView::add_save_trace() {
    const auto built = widgets_.find("monitor");
    if (!trace_ || built == widgets_.end()) return;
    auto* monitor = dynamic_cast<ModelTextView*>(built->second);
    if (!monitor) return;
    auto* save = new QAction(QStringLiteral("Save trace…"), monitor);
    save->setObjectName(QStringLiteral("save_trace"));
    connect(save, &QAction::triggered, this, [this, &trace = *trace_] {
        const QString chosen =
            QFileDialog::getSaveFileName(this, QStringLiteral("Save trace"),
                                         QDir::home().filePath(QStringLiteral("ornix-trace.txt")),
                                         QStringLiteral("Text files (*.txt);;All files (*)"));
        if (chosen.isEmpty()) return;
        std::ofstream file(std::filesystem::path(chosen.toStdU16String()),
                           std::ios::binary | std::ios::trunc);
        file << trace.text() << std::flush;
        if (!file) {
            QMessageBox::warning(
                this, QString(),
                QStringLiteral("The trace could not be written to %1.").arg(chosen));
        }
    });
    monitor->add_menu_action(save);
}

QWidget* WindowView::widget(const std::string& name) const {
    if (!widgets_.contains(name)) build_for_asking();
    auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

QRadioButton* WindowView::option_button(const std::string& group, std::size_t index) const {
    if (!option_buttons_.contains(group)) build_for_asking();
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
    for (const ControlSpec& spec : app::catalogue()) {
        if (*spec.container == '\0') all |= scale_.rect(spec.place);
    }
    const int margin = scale_.px(120);
    return {all.right() + 1 + margin, all.bottom() + 1 + margin};
}

void WindowView::toggle_monitor() {
    build_rest();
    const bool show = form_->width() < full_size().width();
    form_->setFixedSize(show ? full_size() : designed_size());
    for (QWidget* w : beyond_design_) w->setVisible(show);
    fit_to(form_->size());
}

void WindowView::schedule_title() {
    if (title_pending_) return;
    title_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        title_pending_ = false;
        setWindowModified(modified && modified());
    });
}

void WindowView::fit_to(QSize form_size) {
    QSize size = form_size;
    if (QScreen* shown_on = screen()) {
        // Room for the window frame; what does not fit scrolls.
        const QSize room =
            shown_on->availableGeometry().size() - QSize(scale_.px(240), scale_.px(720));
        size = size.boundedTo(room.expandedTo(minimumSize()));
    }
    resize(size);
}

void WindowView::scroll_to_focus(QWidget& w) {
    // The tab bar is as wide as the form: scrolled into view whole, it would be centred, and
    // the left edge of the form cut off. What shows its focus is the current tab.
    const auto* bar = qobject_cast<QTabBar*>(&w);
    if (!bar) {
        scroll_->ensureWidgetVisible(&w);
        return;
    }
    const QRect tab = bar->tabRect(bar->currentIndex());
    const QPoint centre = bar->mapTo(form_, tab.center());
    // The margins QScrollArea::ensureWidgetVisible leaves around a widget.
    constexpr int kMargin = 50;
    scroll_->ensureVisible(centre.x(), centre.y(), tab.width() / 2 + kMargin,
                           tab.height() / 2 + kMargin);
}

void WindowView::closeEvent(QCloseEvent* event) {
    // A dialogue still on the port ends first; the window closes after it.
    if (on_close && !on_close()) {
        event->ignore();
        return;
    }
    event->accept();
}

void WindowView::build(const std::vector<const ControlSpec*>& specs) {
    auto* pointer = new PointerForwarder(window_, this);
    QCompleter no_completion;
    for (const ControlSpec* spec : specs) {
        QWidget* w = create(*spec, container_of(*spec), no_completion);
        w->setGeometry(scale_.rect(spec->place));
        pointer->watch(w, *window_.find(spec->name));
    }
    const bool widened = form_->width() > designed_size().width();
    for (const ControlSpec* spec : specs) {
        QWidget* w = spec->kind == Kind::option_group
                         ? option_buttons_[spec->name][static_cast<std::size_t>(spec->index)]
                         : widgets_.at(spec->name);
        // Controls are drawn above the frames beside them: the hop boxes of Path1 and Path2
        // sit on the page over the "Main" frame.
        if (spec->kind != Kind::frame) w->raise();
        // Out of sight until widened to, and out of the tab chain meanwhile.
        if (beyond_design(*spec)) {
            beyond_design_.push_back(w);
            w->setVisible(widened);
        } else if (isVisible()) {
            // Made after the window was shown: shown with its page.
            w->show();
        }
        for (const ProgressPlace& bar : kProgressBars) {
            if (spec->name == std::string_view(bar.container)) add_progress_bar(w, bar.place);
        }
    }
    name_inputs();
    order_tab_stops();
    add_save_trace();
}

void WindowView::build_for_asking() const {
    // Building what the view shows does not change what it is a view of.
    const_cast<WindowView*>(this)->build_rest();
}

void WindowView::build_rest() {
    if (rest_.empty()) return;
    for (QObject* page : pages_not_built_) page->removeEventFilter(this);
    pages_not_built_.clear();
    build(std::exchange(rest_, {}));
}

QWidget* WindowView::container_of(const ControlSpec& spec) {
    const std::string& container = window_.find(spec.name)->container;
    if (container.empty()) return form_;
    if (container == "tabs") return pages_.at(static_cast<std::size_t>(spec.page));
    return widgets_.at(container);
}

QWidget* WindowView::create(const ControlSpec& spec, QWidget* parent, QCompleter& no_completion) {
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
            created = create_combo_box(static_cast<base::ComboBox&>(control), spec, parent,
                                       no_completion);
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
    widgets_[spec.name] = created;
    return created;
}

QWidget* WindowView::create_label(base::Label& label, QWidget* parent) {
    auto* w = new QLabel(parent);
    // Captions are plain text: the version label shows what the tracker sent.
    w->setTextFormat(Qt::PlainText);
    w->setWordWrap(true);
    w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bind(label, w, [w, &label] {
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

QWidget* WindowView::create_text_box(base::TextBox& box, QWidget* parent) {
    if (box.multiline) {
        auto* w = new ModelTextView(box, parent);
        bind(box, w, [w, &box] {
            w->setEnabled(box.enabled());
            w->refresh();
        });
        return w;
    }
    auto* w = new ModelLineEdit(std::make_unique<BoxTextModel<base::TextBox>>(box), parent);
    w->set_secret(box.secret);
    bind(box, w, [w, &box] {
        w->setEnabled(box.enabled());
        w->refresh();
    });
    return w;
}

QWidget* WindowView::create_combo_box(base::ComboBox& box, const ControlSpec& spec, QWidget* parent,
                                      QCompleter& no_completion) {
    auto* w = new RefreshingComboBox(parent);
    if (spec.list == app::List::ports) {
        w->before_popup = [this] {
            if (on_port_list_opening) on_port_list_opening();
        };
    }
    ModelLineEdit* edit = nullptr;
    if (!box.list_only()) {
        w->setInsertPolicy(QComboBox::NoInsert);
        edit = new ModelLineEdit(std::make_unique<BoxTextModel<base::ComboBox>>(box));
        w->set_line_edit(edit, no_completion);
    }
    // A pick from the list, by pointer, arrow keys, wheel or a typed initial.
    connect(w, &QComboBox::activated, this, [this, &box](int index) {
        act(false, [&box, index] { box.pick(static_cast<std::size_t>(index)); });
    });
    bind(box, w, [w, edit, &box, shown_items = std::vector<std::u16string>()]() mutable {
        refresh_items(w, box, shown_items);
        w->setEnabled(box.enabled());
        if (w->currentIndex() != item_index(box)) w->setCurrentIndex(item_index(box));
        if (edit) edit->refresh();
    });
    return w;
}

QWidget* WindowView::create_check_box(base::CheckBox& box, QWidget* parent) {
    auto* w = new ModelCheckBox(box, parent);
    bind(box, w, [w, &box] {
        w->setEnabled(box.enabled());
        w->refresh();
    });
    return w;
}

QWidget* WindowView::create_option_button(base::OptionGroup& group, const ControlSpec& spec,
                                          QWidget* parent) {
    const auto index = static_cast<std::size_t>(spec.index);
    auto* w = new ModelRadioButton(group, index, parent);
    auto& buttons = option_buttons_[spec.name];
    if (buttons.size() <= index) buttons.resize(index + 1);
    buttons[index] = w;
    bind(group, w, [w] { w->refresh(); });
    return w;
}

QWidget* WindowView::create_slider(base::Slider& slider, QWidget* parent) {
    auto* w = new QSlider(Qt::Horizontal, parent);
    w->setRange(slider.min(), slider.max());
    w->setPageStep(1);
    w->setTickPosition(QSlider::TicksBelow);
    w->setTickInterval(1);
    connect(w, &QSlider::valueChanged, this, [this, &slider](int value) {
        act(false, [&slider, value] { slider.set_value(value); });
    });
    bind(slider, w, [w, &slider] {
        const QSignalBlocker blocker(w);
        w->setEnabled(slider.enabled());
        w->setValue(slider.value());
    });
    return w;
}

QWidget* WindowView::create_button(base::Button& button, QWidget* parent) {
    auto* w = new QPushButton(parent);
    const bool dialogue = runs_dialogue(button.name());
    connect(w, &QPushButton::clicked, this,
            [this, &button, dialogue] { act(dialogue, [&button] { button.click(); }); });
    char16_t letter = 0;
    for (const Mnemonic& m : kMnemonics) {
        if (button.name() == std::string_view(m.control)) letter = m.letter;
    }
    bind(button, w, [this, w, &button, letter] {
        w->setText(with_mnemonic(button.caption(), letter));
        const auto suffix = accessible_suffix_.find(button.name());
        w->setAccessibleName(qstr(button.caption()) +
                             (suffix == accessible_suffix_.end() ? QString() : suffix->second));
        w->setEnabled(button.enabled());
    });
    return w;
}

QWidget* WindowView::create_frame(base::Frame& frame, QWidget* parent) {
    auto* w = new FrameBox(qstr(frame.caption), parent);
    bind(frame, w, [w, &frame] { w->setEnabled(frame.enabled()); });
    return w;
}

QTabWidget* WindowView::create_tab(base::TabControl& tab, QWidget* parent) {
    auto* w = new TabWidget(scale_.px(360), parent);
    for (std::size_t i = 0; i < tab.page_count(); ++i) {
        const char16_t letter = i < std::size(kTabMnemonics) ? kTabMnemonics[i] : 0;
        pages_.push_back(w->add_page(with_mnemonic(tab.page_caption(i), letter)));
    }
    // Selecting the GPRS page, or leaving it, talks to the tracker.
    connect(w, &QTabWidget::currentChanged, this,
            [this, &tab](int index) { act(true, [&tab, index] { tab.select(index); }); });
    bind(tab, w, [w, &tab] {
        const QSignalBlocker blocker(w);
        for (std::size_t i = 0; i < tab.page_count(); ++i) {
            w->setTabEnabled(static_cast<int>(i), tab.tab_enabled(i));
        }
        w->setEnabled(tab.enabled());
        w->setCurrentIndex(tab.current_page());
    });
    return w;
}

void WindowView::add_progress_bar(QWidget* container, const base::Place& place) {
    auto* bar = new QProgressBar(container);
    bar->setGeometry(scale_.rect(place));
    bar->setAccessibleName(QStringLiteral("Progress"));
    bar->setVisible(busy());
    progress_bars_.push_back(bar);
    if (busy()) show_progress();
}

void WindowView::show_progress() {
    const auto& progress = window_.progress;
    for (QProgressBar* bar : progress_bars_) {
        // With no known end the bar only shows that something runs, and the count.
        bar->setRange(0, progress.total);
        bar->setValue(progress.done);
        bar->setTextVisible(!progress.step.empty());
        bar->setFormat(progress.total > 0 ? qstr(progress.step) + QStringLiteral(" %v of %m")
                                          : qstr(progress.step) + QStringLiteral(": %v"));
    }
}

void WindowView::name_inputs() {
    // Inputs by their captions, buttons by their own.
    std::map<QString, std::vector<std::string>> by_name;
    for (const InputCaption& entry : kInputCaptions) {
        const auto built = widgets_.find(entry.input);
        if (built == widgets_.end()) continue;
        QWidget* input = built->second;
        const QString name = entry.captioned_by
                                 ? qstr(caption_of(*window_.find(entry.captioned_by)))
                                 : qstr(entry.description);
        input->setAccessibleName(name);
        by_name[name].push_back(entry.input);
        if (!entry.captioned_by) continue;
        if (auto label = widgets_.find(entry.captioned_by); label != widgets_.end()) {
            if (auto* caption = qobject_cast<QLabel*>(label->second)) caption->setBuddy(input);
        }
    }
    for (const base::Control* control : window_.controls()) {
        if (control->kind() == Kind::button)
            by_name[qstr(caption_of(*control))].push_back(control->name());
    }
    // A caption the form uses twice ("Pass", "Load file") is told apart by its frame's.
    for (const auto& [name, controls] : by_name) {
        if (controls.size() < 2) continue;
        for (const std::string& control : controls) {
            const base::Control* frame = window_.find(window_.find(control)->container);
            while (frame && caption_of(*frame).empty()) frame = window_.find(frame->container);
            if (!frame) continue;
            accessible_suffix_[control] = QStringLiteral(" (") + qstr(caption_of(*frame)) + ')';
            if (auto w = widgets_.find(control); w != widgets_.end()) {
                w->second->setAccessibleName(name + accessible_suffix_[control]);
            }
        }
    }
    // The help texts also as tooltips.
    for (const base::Control* control : window_.controls()) {
        if (control->help.empty()) continue;
        if (auto it = widgets_.find(control->name()); it != widgets_.end()) {
            it->second->setToolTip(qstr(control->help));
        }
    }
}

void WindowView::order_tab_stops() {
    // Reading order inside each container: rows from the top, left to right within a row; a
    // frame's contents follow where the frame stands. A control placed over a frame of its
    // container (the hop boxes over "Main") reads as part of that frame. Rows allow for the
    // design's small misalignments (a caption a little above its box).
    constexpr int kRowSlack = 200;
    struct Entry {
        const ControlSpec* spec;
        base::Place place;  // in the container it reads in
    };
    std::vector<const ControlSpec*> frames;
    for (const ControlSpec& spec : app::catalogue()) {
        if (spec.kind == Kind::frame) frames.push_back(&spec);
    }
    std::map<std::string, std::vector<Entry>> children;
    for (const ControlSpec& spec : app::catalogue()) {
        if (spec.kind == Kind::option_group && spec.index > 0) continue;
        Entry entry{&spec, spec.place};
        std::string container = spec.container;
        if (spec.kind != Kind::frame) {
            for (const ControlSpec* frame_spec : frames) {
                const ControlSpec& frame = *frame_spec;
                const auto& f = frame.place;
                const int x = entry.place.left + entry.place.width / 2;
                const int y = entry.place.top + entry.place.height / 2;
                // A frame that fills a tab page holds only what lies on that page.
                const bool other_page = frame.page >= 0 && frame.page != spec.page;
                if (container != frame.container || other_page || x < f.left ||
                    x >= f.left + f.width || y < f.top || y >= f.top + f.height)
                    continue;
                container = frame.designer;
                entry.place.left -= f.left;
                entry.place.top -= f.top;
            }
        }
        children[container].push_back(entry);
    }
    for (auto& [container, list] : children) {
        std::stable_sort(list.begin(), list.end(),
                         [](const Entry& a, const Entry& b) { return a.place.top < b.place.top; });
        for (auto row = list.begin(); row != list.end();) {
            const int top = row->place.top;
            auto end = std::find_if(
                row, list.end(), [top](const Entry& e) { return e.place.top - top > kRowSlack; });
            std::stable_sort(row, end, [](const Entry& a, const Entry& b) {
                return a.place.left < b.place.left;
            });
            row = end;
        }
    }
    std::vector<QWidget*> chain;
    const std::function<void(const std::string&)> walk = [&](const std::string& container) {
        auto it = children.find(container);
        if (it == children.end()) return;
        for (const Entry& entry : it->second) {
            const std::string name = entry.spec->name;
            if (entry.spec->kind == Kind::option_group) {
                if (auto group = option_buttons_.find(name); group != option_buttons_.end()) {
                    for (QRadioButton* button : group->second) chain.push_back(button);
                }
            } else if (auto w = widgets_.find(name);
                       w != widgets_.end() && (w->second->focusPolicy() & Qt::TabFocus)) {
                chain.push_back(w->second);
            }
            walk(entry.spec->designer);
        }
    };
    walk("");
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void WindowView::act(bool dialogue, const std::function<void()>& action) {
    struct Busy {
        WindowView& view;
        bool on;
        Busy(WindowView& v, bool dialogue) : view(v), on(dialogue) {
            if (on && view.busy_depth_++ == 0) {
                view.window_.show_progress({}, 0, 0);
                view.show_progress();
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
    } catch (const base::ControlError& error) {
        // A refusal must not unwind through the event loop; the status line tells it.
        window_.show_status(base::from_utf8(error.what()));
    } catch (const base::PortError& error) {
        window_.show_status(base::from_utf8(error.what()));
    }
}

}  // namespace ornix::hosts
