// What the configuration files need from the main window and from the features above config/ (rights,
// wizard, now-playing list). The window and start-up install these; every hook left empty does nothing,
// so the core runs the same in tests and in the terminal program.
#pragma once
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace au {

struct ConfigHooks {
    // Status bar text ("" clears it).
    std::function<void(const QString &)> statusText;
    // The rights of the open profile applied to the running configuration.
    std::function<void()> applyRights;
    // Borrowed rights given back; runs at the start of every save.
    std::function<void()> settlePresentation;
    // The configuration wizard, modal.
    std::function<void()> runWizard;
    // The directories under the user's music folder that hold media files, for the first start's
    // automatic configuration (empty: the folder alone).
    std::function<QStringList(const QString &folder)> mediaDirectoriesUnder;
    // The display mode that suits the files of those directories (file names when empty).
    std::function<int(const QStringList &dirs)> displayModeFor;
    // After a load or an import: loop-playback mark, selector pane per TV_Mode, journal menus, redraw.
    std::function<void()> refreshWindow;
    // After an import only: full selector rebuild, minimum sizes, picture and selector widths, window
    // size and position from Height1, Width1, Left1, Top1.
    std::function<void()> afterImport;

    // Live state of the main window, read when saving or exporting.
    std::function<std::optional<int>()> liveWindowState;      // 0 normal, 1 minimised, 2 maximised
    std::function<std::optional<double>()> liveSelectorWidth;  // TV_FM_Widht
    // Before a save: geometry when the window is in normal state, minimum sizes, column widths.
    std::function<void()> captureWindowForSave;
    std::function<std::optional<qint32>()> playerPanelColour;
    // List background, list text, information background, information text as the window shows them.
    std::function<std::optional<std::array<qint32, 4>>()> windowListColours;
    // Applied to the main window at once by an import.
    std::function<void(int)> applyWindowState;
    std::function<void(double)> applySelectorWidth;

    // The now-playing file with its two choices (current list, current view); false when it failed.
    std::function<bool(bool playing, bool view)> saveNowPlaying;
};

ConfigHooks &configHooks();

} // namespace au
