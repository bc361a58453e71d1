// The one table of the main window's commands: every menu entry (its `MN` name, caption, shortcut and
// the rule that enables, checks or hides it), the tool-bar images with their keys and tool tips, and the
// default tool bar. The menus, the tool bar, the keyboard and the console all read it; nothing else
// lists the commands again.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace au {

class Princip;
struct PrincipState;

// What a rule decides for one entry at the moment it is asked.
struct CommandState {
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    QString caption; // empty: the table's caption
};

enum class CommandKind { Menu, Action, Separator };

using CommandRule = std::function<void(const PrincipState &, CommandState &)>;
using CommandAction = void (*)(Princip &);

struct CommandDef {
    QString name;      // "MNFichierOuvrir"; tool-only commands are named after their tool-bar key
    QString menu;      // name of the menu that holds the entry; empty for a top menu or a tool-only command
    CommandKind kind = CommandKind::Action;
    QString caption;   // exact, with its "&" accelerator
    QString shortcut;  // portable key text ("Ctrl+O"); empty when none
    QString hint;      // text shown after a tab for a combination the keyboard layer handles ("Alt + Entrée")
    QString toolKey;   // tool-bar key that runs the same command; empty when none
    bool checkable = false;
    CommandRule rule;      // null: always enabled and visible
    CommandAction action = nullptr; // null: the feature is not available yet
    QString feature;       // for entries without an action: the feature that will wire it
};

// Every command, menus first in menu order, then the commands only the tool bar reaches.
const std::vector<CommandDef> &commandTable();
const CommandDef *findCommand(QStringView name);
const CommandDef *findCommandByToolKey(QStringView key);
// Entries held by a menu, in menu order (one level).
std::vector<const CommandDef *> menuEntries(QStringView menu);

// Tool tip of entries whose feature is not there yet.
QString pendingToolTip();

// One image of the tool bar, in the fixed order of the image table.
struct ToolImage {
    QString key;       // the command tag; "SEP..." separator, "ESP..." empty disabled button
    QString toolTip;   // empty for spaces and separators
    QString image;     // icon name under data/icons (without ".svg"); empty when none
};

const std::vector<ToolImage> &toolImages();
const ToolImage *findToolImage(QStringView key);

namespace tool {
inline const QString separatorPrefix = QStringLiteral("SEP");
inline const QString spacePrefix = QStringLiteral("ESP");
inline const QString notInToolBarPrefix = QStringLiteral("NoInToolBarre|");
inline const QString externalProgram = QStringLiteral("ProgramExternal|");
inline const QString externalNotFound = QStringLiteral("NoInToolBarre|ProgramExternalNotFound");
inline const QString volumePlaceholder = QStringLiteral("VolNorm");
bool isSeparator(QStringView key);
bool isSpace(QStringView key);
// The key without its "NoInToolBarre|" prefix: the tag the dispatch reads.
QString commandKey(QStringView key);
// Tool tip of a button, or "Séparateur" / "Espace" / "Volume" for the special keys.
QString description(QStringView key);
} // namespace tool

// The buttons of the tool bar at start, in order.
QStringList defaultToolBar();
// Keys the user may place on the tool bar (the customisation offers these).
QStringList customizableToolKeys();
// Keeps only keys the tool bar knows, each button once (separators may repeat); empty in, default out.
QStringList sanitizeToolBar(const QStringList &keys);

// toolbar.ini in the user configuration directory.
QString toolBarFile();
// The saved layout, or the default one when there is none or it is unreadable.
QStringList loadToolBar();
// Writes the layout through the checked writer; a failure goes through the error report and gives false.
bool saveToolBar(const QStringList &keys);

// The choice dialog used as a pop-up menu: at most 10 entries; the result is the chosen entry's key,
// empty when cancelled. The window installs the real dialog; without one nothing is chosen.
struct ChoiceEntry {
    QString caption;
    QString key;
    bool disabled = false;
};
constexpr int maxChoiceEntries = 10;
using ChoiceAsker = std::function<QString(const QString &title, const std::vector<ChoiceEntry> &entries, int width)>;
void setChoiceAsker(ChoiceAsker asker);
QString askChoice(const QString &title, const std::vector<ChoiceEntry> &entries, int width = 0);

} // namespace au
