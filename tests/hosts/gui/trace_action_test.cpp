#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>

#include "base/platform/serial_trace.h"
#include "gui_fixture.h"

namespace ornix::hosts::test {
namespace {

// "Save trace…" in the monitor pane's context menu writes what the trace holds to the file
// chosen.
TEST_F(GuiTest, SaveTraceWritesTheTraceToTheChosenFile) {
    base::TraceMemory trace(1 << 20);
    trace.add("     0.004 >   9600 53 45 54 55 50 0D 0A |SETUP..|\n");
    view.offer_trace(trace);
    auto* save = widget<QPlainTextEdit>("monitor")->findChild<QAction*>("save_trace");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Save trace\u2026"));

    const std::filesystem::path target = settings.path() / "line.txt";
    when_shown<QFileDialog>([&](QFileDialog* dialog) {
        // Typed, as a user would: once the name box has focus, selectFile leaves it alone.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(target.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    save->trigger();
    EXPECT_EQ(ornix::test::file_bytes(target), trace.text());
}

}  // namespace
}  // namespace ornix::hosts::test
