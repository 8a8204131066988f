#include "hosts/gui/window_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/window/presentation.h"
#include "hosts/gui/model_widgets.h"
#include "hosts/gui/reading_order.h"
#include "hosts/gui/scrolled_form.h"
#include "hosts/gui/trace_action.h"
#include "hosts/gui/widget_factory.h"

namespace ornix::hosts {

using app::ControlSpec;
using base::Kind;

namespace {

const QString kPointerForwarder = QStringLiteral("pointer_forwarder");

// Hands the pointer movement over a widget (or any widget inside it) and its leaving to its
// control, and shows the control's help text on the hint line while the widget has keyboard
// focus, as the pointer would.
class PointerForwarder : public QObject {
  public:
    PointerForwarder(app::MainWindow& window, QObject* parent) : QObject(parent), window_(window) {
        setObjectName(kPointerForwarder);
    }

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
        } else if (type == QEvent::FocusIn) {
            app::focus_entered(window_, control);
        } else {
            app::focus_left(window_, control);
        }
        return false;
    }

  private:
    app::MainWindow& window_;
    std::unordered_map<QObject*, base::Control*> controls_;
};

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
             fit_factor(design_font(font()), screen()->logicalDotsPerInch())),
      bindings_(new BindingScheduler(window, *this)),
      names_(window) {
    // Qt puts the modified mark where "[*]" stands.
    setWindowTitle(qstr(app::kWindowCaption) + QStringLiteral("[*]"));
    setFont(design_font(font()));

    // The form keeps the designed layout at the screen's scale.
    auto* scrolled = new ScrolledForm(designed_size(), this);
    form_ = scrolled->form();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrolled);

    // What the window shows at first is built now; the other pages and the monitor pane wait.
    const int shown_page = static_cast<int>(window_.tabs.current_page());
    std::vector<const ControlSpec*> now;
    for (const ControlSpec& spec : app::catalogue()) {
        const int page = app::page_of(spec);
        const bool later = app::beyond_design(spec) || (page >= 0 && page != shown_page);
        (later ? rest_ : now).push_back(&spec);
    }
    build(now);
    for (std::size_t page = 0; page < widgets_.pages.size(); ++page) {
        if (static_cast<int>(page) == shown_page) continue;
        widgets_.pages[page]->installEventFilter(this);
        pages_not_built_.push_back(widgets_.pages[page]);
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

WindowView::~WindowView() {
    // Hiding the widgets below takes the focus away; the pointer forwarders would hand that to
    // the model, whose updates reach this view when it is no longer one.
    qDeleteAll(findChildren<QObject*>(kPointerForwarder, Qt::FindDirectChildrenOnly));
}

void WindowView::offer_trace(const base::TraceMemory& trace) {
    trace_ = &trace;
    add_save_trace();
}

void WindowView::add_save_trace() {
    auto* monitor = dynamic_cast<ModelTextView*>(widgets_.find("monitor"));
    if (!trace_ || !monitor) return;
    offer_save_trace(*monitor, *trace_, *this);
}

QWidget* WindowView::widget(const std::string& name) const {
    if (!widgets_.named.contains(name)) build_for_asking();
    return widgets_.find(name);
}

QRadioButton* WindowView::option_button(const std::string& group, std::size_t index) const {
    if (!widgets_.option_buttons.contains(group)) build_for_asking();
    auto it = widgets_.option_buttons.find(group);
    if (it == widgets_.option_buttons.end() || index >= it->second.size()) return nullptr;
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
    fit_window(*this, form_size, QSize(scale_.px(240), scale_.px(720)));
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
    {
        WidgetFactory factory(
            window_, widgets_, *bindings_, names_, scale_,
            [this](bool dialogue, const std::function<void()>& action) { act(dialogue, action); },
            on_port_list_opening);
        for (const ControlSpec* spec : specs) {
            QWidget* w = factory.create(*spec, container_of(*spec));
            w->setGeometry(scale_.rect(spec->place));
            pointer->watch(w, *window_.find(spec->name));
        }
    }
    const bool widened = form_->width() > designed_size().width();
    for (const ControlSpec* spec : specs) {
        QWidget* w =
            spec->kind == Kind::option_group
                ? widgets_.option_buttons[spec->name][static_cast<std::size_t>(spec->index)]
                : widgets_.named.at(spec->name);
        // Controls are drawn above the frames beside them: the hop boxes of Path1 and Path2
        // sit on the page over the "Main" frame.
        if (spec->kind != Kind::frame) w->raise();
        // Out of sight until widened to, and out of the tab chain meanwhile.
        if (app::beyond_design(*spec)) {
            beyond_design_.push_back(w);
            w->setVisible(widened);
        } else if (isVisible()) {
            // Made after the window was shown: shown with its page.
            w->show();
        }
        for (const app::ProgressPlace& bar : app::progress_places()) {
            if (spec->name == std::string_view(bar.container)) add_progress_bar(w, bar.place);
        }
    }
    names_.apply(widgets_);
    order_tab_stops(widgets_);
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

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show &&
        std::ranges::find(pages_not_built_, watched) != pages_not_built_.end()) {
        build_rest();
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* WindowView::container_of(const ControlSpec& spec) {
    const std::string& container = window_.find(spec.name)->container;
    if (container.empty()) return form_;
    if (container == "tabs") return widgets_.pages.at(static_cast<std::size_t>(spec.page));
    return widgets_.named.at(container);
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
    window_.run_action(action);
}

}  // namespace ornix::hosts
