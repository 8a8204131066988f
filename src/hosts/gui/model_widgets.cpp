#include "hosts/gui/model_widgets.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace ornix::hosts {

namespace {

bool printable(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar ch : text) {
        if (!ch.isPrint()) return false;
    }
    return true;
}

// A key that inserts its text: printable, and not a shortcut (AltGr arrives as Ctrl+Alt).
bool is_typed(const QKeyEvent& event) {
    const auto modifiers = event.modifiers();
    const bool shortcut = (modifiers & Qt::MetaModifier) ||
                          ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier));
    return !shortcut && printable(event.text());
}

int display_position(const std::u16string& text, std::size_t caret) {
    caret = std::min(caret, text.size());
    std::size_t pairs = 0;
    for (std::size_t i = 1; i < caret; ++i) {
        if (text[i - 1] == u'\r' && text[i] == u'\n') ++pairs;
    }
    return static_cast<int>(caret - pairs);
}

}  // namespace

void show_mark(QWidget* widget, bool marked) {
    if (widget->property("marked").toBool() == marked) return;
    widget->setProperty("marked", marked);
    QPalette palette;
    if (marked) {
        palette = widget->palette();
        palette.setColor(QPalette::Text, Qt::red);
    }
    widget->setPalette(palette);
    widget->setAccessibleDescription(marked ? QStringLiteral("outside the range its help gives")
                                            : QString());
}

QString shown_text(const std::u16string& text) {
    QString shown = QString::fromStdU16String(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar(u'\r'), QChar(u'\n'));
    return shown;
}

ModelLineEdit::ModelLineEdit(std::unique_ptr<TextModel> model, QWidget* parent)
    : QLineEdit(parent), model_(std::move(model)) {
    // Everything the line edit changed by itself (Delete, cut, paste, drops, undo).
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& edited) { apply_edit(edited); });
    refresh();
}

void ModelLineEdit::refresh() {
    const QString text = QString::fromStdU16String(model_->text());
    const bool new_text = this->text() != text;
    if (new_text) setText(text);
    // Only a caret the model moved is shown: the user's own cursor moves stay as they are.
    const std::size_t caret = model_->caret();
    if ((new_text || caret != shown_caret_) && cursorPosition() != static_cast<int>(caret)) {
        setCursorPosition(static_cast<int>(caret));
    }
    shown_caret_ = caret;
}

void ModelLineEdit::set_secret(bool secret) {
    secret_ = secret;
    setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
}

void ModelLineEdit::keyPressEvent(QKeyEvent* event) {
    // The line edit's own show-while-editing mode never switches on here, since the keys are
    // handled below: the typist sees what they type until they leave the box.
    if (secret_ && (is_typed(*event) || event->key() == Qt::Key_Backspace)) {
        setEchoMode(QLineEdit::Normal);
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A single-line box takes no line end, and in a combo box Enter is not a pick.
        event->ignore();
        return;
    }
    if (key == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && !hasSelectedText()) {
        model_->set_caret(static_cast<std::size_t>(cursorPosition()));
        model_->type(base::kBackspace);
        refresh();
        event->accept();
        return;
    }
    if (is_typed(*event)) {
        type_text(event->text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ModelLineEdit::focusOutEvent(QFocusEvent* event) {
    // Leaving the box is neither an edit nor a pick: an editable combo box would otherwise
    // report its text as picked when it matches an item.
    const QSignalBlocker blocker(this);
    QLineEdit::focusOutEvent(event);
    if (secret_) setEchoMode(QLineEdit::Password);
}

void ModelLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (secret_ && !event->commitString().isEmpty()) setEchoMode(QLineEdit::Normal);
    QLineEdit::inputMethodEvent(event);
}

void ModelLineEdit::type_text(const QString& text) {
    if (hasSelectedText()) {
        model_->select(static_cast<std::size_t>(selectionStart()),
                       static_cast<std::size_t>(selectionLength()));
    } else {
        model_->set_caret(static_cast<std::size_t>(cursorPosition()));
    }
    for (QChar ch : text) model_->type(ch.unicode());
    refresh();
}

void ModelLineEdit::apply_edit(const QString& edited) {
    // The edit as one removed run and one inserted run between the unchanged ends.
    const std::u16string before = model_->text();
    const std::u16string after = edited.toStdU16String();
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t removed = before.size() - prefix - suffix;
    std::u16string inserted;
    for (char16_t ch : after.substr(prefix, after.size() - prefix - suffix)) {
        if (QChar(ch).isPrint()) inserted.push_back(ch);
    }
    if (inserted.empty()) {
        // A plain removal is one change.
        std::u16string kept = before;
        kept.erase(prefix, removed);
        model_->set_text(std::move(kept));
        model_->set_caret(prefix);
    } else {
        model_->select(prefix, removed);
        for (char16_t ch : inserted) model_->type(ch);
    }
    refresh();
}

ModelTextView::ModelTextView(const base::TextBox& box, QWidget* parent)
    : QPlainTextEdit(parent), box_(box) {
    setReadOnly(true);
    // Text is added at the end as it arrives; nothing of it is ever undone.
    document()->setUndoRedoEnabled(false);
    // Opaque: the text and its scroll bar change with every received byte, and the frame
    // around the box need not be painted again for that.
    setAutoFillBackground(true);
    show_model();
}

void ModelTextView::refresh() {
    const std::u16string& text = box_.text();
    if (text.size() > shown_.size() && text.starts_with(shown_)) {
        // The text only grew (the GPRS monitor takes one character per received byte, a file
        // load logs line by line): shown once control is back in the event loop, so a burst
        // of bytes is laid out once instead of once per character.
        if (!growth_pending_) {
            growth_pending_ = true;
            QTimer::singleShot(0, this, [this] {
                growth_pending_ = false;
                show_model();
            });
        }
        return;
    }
    show_model();
}

void ModelTextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    ensureCursorVisible();
}

void ModelTextView::show_model() {
    const std::u16string& text = box_.text();
    if (text.size() > shown_.size() && text.starts_with(shown_)) {
        // Only what was added is laid out: the rest of the document stays as it is.
        const std::u16string_view added = std::u16string_view(text).substr(shown_.size());
        QString more = shown_text(std::u16string(added));
        // A CR shown already ended its line; the LF that completes it adds none.
        if (!shown_.empty() && shown_.back() == u'\r' && added.front() == u'\n') more.remove(0, 1);
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(more);
        shown_ = text;
    } else if (text != shown_) {
        shown_ = text;
        setPlainText(shown_text(shown_));
    }
    // Text added at the caret already moved it along: setting it again lays out the new
    // text a second time.
    const int caret = display_position(shown_, box_.caret());
    if (textCursor().position() != caret || textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(caret);
        setTextCursor(cursor);
    }
    ensureCursorVisible();
}

void ModelTextView::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!menu_actions_.empty()) menu->addSeparator();
    for (QAction* action : menu_actions_) menu->addAction(action);
    menu->exec(event->globalPos());
}

ModelCheckBox::ModelCheckBox(base::CheckBox& box, QWidget* parent) : QCheckBox(parent), box_(box) {
    refresh();
}

void ModelCheckBox::refresh() {
    setText(QString::fromStdU16String(box_.caption()));
    Qt::CheckState state = Qt::Unchecked;
    if (box_.value() == base::CheckBox::ticked) state = Qt::Checked;
    if (box_.value() == base::CheckBox::greyed) state = Qt::PartiallyChecked;
    // Setting the state it has already repaints the box all the same.
    if (checkState() != state) setCheckState(state);
}

void ModelCheckBox::nextCheckState() {
    box_.click();
}

ModelRadioButton::ModelRadioButton(base::OptionGroup& group, std::size_t index, QWidget* parent)
    : QRadioButton(parent), group_(group), index_(index) {
    // The group decides which button is selected.
    setAutoExclusive(false);
    refresh();
}

void ModelRadioButton::refresh() {
    const auto& button = group_.button(index_);
    setText(QString::fromStdU16String(button.caption));
    setEnabled(group_.enabled() && button.enabled);
    setChecked(group_.value(index_));
}

void ModelRadioButton::nextCheckState() {
    group_.set_value(index_, true);
}

}  // namespace ornix::hosts
