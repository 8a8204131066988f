#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/toolkit/controls.h"

// Widgets that never change their own state: what the user does goes to the headless control,
// and what they show is always the control's state, refreshed when the control notifies.
namespace ornix::hosts {

// A text of the program as Qt holds it.
inline QString qstr(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// A text of the program as shown: CR LF (or a lone CR) ends a line.
QString shown_text(const std::u16string& text);

// Shows whether the control's value lies outside what its help states: its text in red, and
// said to a screen reader.
void show_mark(QWidget* widget, bool marked);

// What a line edit needs of a text box or an editable combo box.
class TextModel {
  public:
    virtual ~TextModel() = default;
    virtual const std::u16string& text() const = 0;
    virtual std::size_t caret() const = 0;
    // A typed character, through the key hook and the length limit.
    virtual void type(char16_t ch) = 0;
    virtual void set_text(std::u16string text) = 0;
    virtual void set_caret(std::size_t caret) = 0;
    // The next typed character replaces these characters.
    virtual void select(std::size_t start, std::size_t length) = 0;
};

template <typename Box>
class BoxTextModel final : public TextModel {
  public:
    explicit BoxTextModel(Box& box) : box_(box) {}
    const std::u16string& text() const override { return box_.text(); }
    std::size_t caret() const override { return box_.caret(); }
    void type(char16_t ch) override { box_.type(ch); }
    void set_text(std::u16string text) override { box_.set_text(std::move(text)); }
    void set_caret(std::size_t caret) override { box_.set_caret(caret); }
    void select(std::size_t start, std::size_t length) override { box_.select(start, length); }

  private:
    Box& box_;
};

// A single-line edit whose text is the model's. Typed characters go one by one through the
// model's key hook and limit (Backspace too), the first replacing the selection; other edits
// (Delete, cut, paste, drops) are handed over the same way, as the removed run selected and
// the inserted characters typed, so a paste meets the same filters as typing.
class ModelLineEdit : public QLineEdit {
  public:
    explicit ModelLineEdit(std::unique_ptr<TextModel> model, QWidget* parent = nullptr);

    // Shows the model's text, and its caret when the model moved it.
    void refresh();
    // A password: masked, but shown while the user types it, until the box loses focus.
    void set_secret(bool secret);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    void type_text(const QString& text);
    void apply_edit(const QString& edited);

    std::unique_ptr<TextModel> model_;
    bool secret_ = false;
    std::size_t shown_caret_ = 0;
};

// A multi-line monitor: shows the model's text with its line ends and keeps the model's caret
// in view. The program writes it; the user reads, selects and copies. Text that only grew is
// shown when control is back in the event loop; any other change at once.
class ModelTextView : public QPlainTextEdit {
  public:
    ModelTextView(const base::TextBox& box, QWidget* parent = nullptr);
    void refresh();
    // Offered below the standard entries (Copy, Select All) of the context menu.
    void add_menu_action(QAction* action) { menu_actions_.push_back(action); }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  protected:
    // Shown or resized: the caret is kept in view with the new size.
    void resizeEvent(QResizeEvent* event) override;

  private:
    void show_model();

    const base::TextBox& box_;
    std::u16string shown_;
    bool growth_pending_ = false;
    std::vector<QAction*> menu_actions_;
};

// A check box whose click is the model's click; it shows 0, 1 and 2 (greyed) as unchecked,
// checked and partially checked.
class ModelCheckBox : public QCheckBox {
  public:
    ModelCheckBox(base::CheckBox& box, QWidget* parent = nullptr);
    void refresh();

  protected:
    void nextCheckState() override;

  private:
    base::CheckBox& box_;
};

// One button of an option group: a click selects it in the model, which clears the others.
class ModelRadioButton : public QRadioButton {
  public:
    ModelRadioButton(base::OptionGroup& group, std::size_t index, QWidget* parent = nullptr);
    void refresh();

  protected:
    void nextCheckState() override;

  private:
    base::OptionGroup& group_;
    std::size_t index_;
};

}  // namespace ornix::hosts
