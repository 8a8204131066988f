#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/program/program.h"
#include "hosts/gui/gui_host.h"
#include "hosts/gui/model_widgets.h"
#include "hosts/gui/program_view.h"
#include "hosts/gui/window_view.h"
#include "support/temp_folder.h"

namespace ornix::hosts::test {

// Runs f on the next modal dialog of that kind once it is shown, from inside its loop.
template <typename D>
void when_shown(std::function<void(D*)> f) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, f] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        f(dialog);
    });
    timer->start(10);
}

// Thrown where the program would end.
struct ProgramEnded {};

// The desktop host with its real dialogs and waits, but none of the machine's serial devices
// offered, and an end the test can catch.
class TestHost : public GuiHost {
  public:
    std::vector<base::PortInfo> list_ports() override {
        ++listings;
        return {};
    }
    int listings = 0;
    [[noreturn]] void terminate() override {
        serial().close();
        throw ProgramEnded{};
    }
};

// A program with its window shown, on a settings folder of its own.
class GuiTest : public ::testing::Test {
  protected:
    GuiTest() {
        host.set_dialog_parent(&view);
        attach(view, program);
    }

    void SetUp() override {
        program.open_window();
        view.show();
        // Nothing scrolled away, whatever the size of the test screen.
        view.resize(view.form()->size());
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    template <typename W = QWidget>
    W* widget(const char* name) const {
        auto* w = qobject_cast<W*>(view.widget(name));
        if (!w) ADD_FAILURE() << "no widget of that kind for " << name;
        return w;
    }
    // The line edit of a text box or of an editable combo box.
    QLineEdit* edit(const char* name) const;
    // The pointer moves onto the middle of a widget.
    void hover(QWidget* w) const { QTest::mouseMove(w, w->rect().center()); }
    QString status() const { return widget<QLabel>("status_line")->text(); }

    ornix::test::TempFolder settings;
    TestHost host;
    app::Program program{host, settings.path()};
    app::MainWindow& window = program.window;
    WindowView view{program.window};
};

inline QLineEdit* GuiTest::edit(const char* name) const {
    QWidget* w = view.widget(name);
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
        return combo->lineEdit();
    }
    ADD_FAILURE() << name << " has no line edit";
    return nullptr;
}

// The widget of a catalogue entry; option buttons by their index.
inline QWidget* widget_of(const WindowView& view, const app::ControlSpec& spec) {
    if (spec.kind == base::Kind::option_group) {
        return view.option_button(spec.name, static_cast<std::size_t>(spec.index));
    }
    return view.widget(spec.name);
}

enum class HiddenPage { checked, waits };

// Every widget shows its control's state. What arrived from the port for the page not shown
// is shown once that page is (HiddenPage::waits leaves that page's widgets out).
inline void expect_view_mirrors(const WindowView& view, const app::MainWindow& window,
                                HiddenPage hidden = HiddenPage::checked) {
    for (const app::ControlSpec& spec : app::catalogue()) {
        SCOPED_TRACE(spec.name);
        QWidget* w = widget_of(view, spec);
        if (hidden == HiddenPage::waits && view.isVisible() && !w->isVisible()) continue;
        const base::Control& control = *window.find(spec.name);
        if (auto* box = dynamic_cast<const base::TextBox*>(&control)) {
            if (auto* line = qobject_cast<QLineEdit*>(w)) {
                EXPECT_EQ(line->text(), QString::fromStdU16String(box->text()));
            } else {
                EXPECT_EQ(qobject_cast<QPlainTextEdit*>(w)->toPlainText(), shown_text(box->text()));
            }
        } else if (auto* combo = dynamic_cast<const base::ComboBox*>(&control)) {
            EXPECT_EQ(qobject_cast<QComboBox*>(w)->currentText(),
                      QString::fromStdU16String(combo->text()));
        } else if (auto* check = dynamic_cast<const base::CheckBox*>(&control)) {
            EXPECT_EQ(static_cast<int>(qobject_cast<QCheckBox*>(w)->checkState()),
                      check->value() == 1   ? 2
                      : check->value() == 2 ? 1
                                            : 0);
        } else if (auto* group = dynamic_cast<const base::OptionGroup*>(&control)) {
            EXPECT_EQ(qobject_cast<QRadioButton*>(w)->isChecked(),
                      group->value(static_cast<std::size_t>(spec.index)));
        } else if (auto* slider = dynamic_cast<const base::Slider*>(&control)) {
            EXPECT_EQ(qobject_cast<QSlider*>(w)->value(), slider->value());
        } else if (auto* label = dynamic_cast<const base::Label*>(&control)) {
            EXPECT_EQ(qobject_cast<QLabel*>(w)->text(), shown_text(label->caption()));
        } else if (auto* button = dynamic_cast<const base::Button*>(&control)) {
            // The shown caption carries its access key.
            EXPECT_EQ(qobject_cast<QPushButton*>(w)->text().remove(QLatin1Char('&')),
                      QString::fromStdU16String(button->caption()));
        }
        const bool enabled =
            spec.kind == base::Kind::option_group
                ? control.enabled() && dynamic_cast<const base::OptionGroup&>(control)
                                           .button(static_cast<std::size_t>(spec.index))
                                           .enabled
                : control.enabled();
        EXPECT_EQ(w->isEnabled(), enabled);
    }
}

}  // namespace ornix::hosts::test
