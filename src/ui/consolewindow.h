// The system command console's windows: "Sonavex Command" (a text box where each Enter runs the line,
// with the command list beside it on Ctrl+D) and "Liste des programmes" (the program files of the
// program-file directory). Thin views over app/console.h; installConsoleWindows() makes the main
// window's two commands open them.
#pragma once
#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace au {

class Console;

class ConsoleWindow final : public QDialog {
public:
    ConsoleWindow(Console &console, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showModel();
    void takeTyped();
    void runLine();

    Console &m_console;
    QPlainTextEdit *m_text;
    QListWidget *m_commands;
};

class ProgramsWindow final : public QDialog {
public:
    ProgramsWindow(Console &console, QWidget *parent);

private:
    Console &m_console;
    QListWidget *m_list;
};

void installConsoleWindows(QWidget *parent);
void uninstallConsoleWindows();

} // namespace au
