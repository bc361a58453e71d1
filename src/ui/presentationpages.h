// The four presentation pages of the configuration dialog: "Police générale", "Couleurs et autres",
// "Couleurs barres liste" and "Polices". Each page is a widget over its controller of config/colours.h;
// the dialog embeds them and calls load() when it opens, apply() on "O&K" and cancel() on "Annu&ler".
// Colours and the general font act on the windows at once while the dialog is open; cancel() gives
// back what they were at load().
#pragma once
#include "config/colours.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace au {

class ColourSwatch;

class PresentationPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The page's node text in the dialog's tree.
    virtual QString title() const = 0;
    // Fills the page from the running configuration (and the common settings file).
    virtual void load() = 0;
    // "O&K" of the dialog: stores the page's values; false when a write failed (already reported).
    virtual bool apply() = 0;
    // "Annu&ler" of the dialog: gives back what the page changed live.
    virtual void cancel() = 0;
};

// The four pages in the dialog's order, made children of `parent`.
std::vector<PresentationPage *> createPresentationPages(QWidget *parent);

// Gives every control of `window` (text boxes, labels, lists, combo boxes, buttons, check boxes, option
// buttons, frames, list views) the general font's name, when the common setting "SetConfig" is on and
// the desktop has a font of that name; size and style stay.
void applyGeneralFont(QWidget *window);
// The same for every open top-level window.
void applyGeneralFontToAllWindows();
// From now on every window takes the general font when it is first shown, and the colours are applied
// again when the desktop's palette changes (the desktop program).
void followGeneralFont();

// "Police générale".
class GeneralFontPage : public PresentationPage {
    Q_OBJECT
public:
    explicit GeneralFontPage(QWidget *parent = nullptr);
    QString title() const override { return QStringLiteral("Police générale"); }
    void load() override;
    bool apply() override;
    void cancel() override;
    GeneralFontModel &model() { return m_model; }
    QTreeWidget *table() const { return m_table; }

private:
    void showName();
    GeneralFontModel m_model;
    QTreeWidget *m_table;
};

// "Couleurs et autres".
class ColoursPage : public PresentationPage {
    Q_OBJECT
public:
    explicit ColoursPage(QWidget *parent = nullptr);
    QString title() const override { return QStringLiteral("Couleurs et autres"); }
    void load() override;
    bool apply() override;
    void cancel() override;
    ColoursPageModel &model() { return m_model; }
    QComboBox *modelList() const { return m_models; }
    ColourSwatch *swatch(ColourBox box) const { return m_swatches[size_t(box)]; }

private:
    void showRecord();
    void fillModelList();
    void entryChosen(int index);
    ColoursPageModel m_model;
    std::array<ColourSwatch *, size_t(ColourBox::Count)> m_swatches{};
    QCheckBox *m_3d;
    QComboBox *m_models;
    bool m_filling = false;
};

// "Couleurs barres liste".
class ColourBarsPage : public PresentationPage {
    Q_OBJECT
public:
    explicit ColourBarsPage(QWidget *parent = nullptr);
    QString title() const override { return QStringLiteral("Couleurs barres liste"); }
    void load() override;
    bool apply() override;
    void cancel() override;
    ColourBarsModel &model() { return m_model; }

private:
    void showBars();
    void enableControls();
    void preview();
    ColourBarsModel m_model;
    QCheckBox *m_enabled;
    ColourSwatch *m_bar1;
    ColourSwatch *m_bar2;
    QSpinBox *m_lines1;
    QSpinBox *m_lines2;
    QPushButton *m_default;
    QPushButton *m_preview;
    bool m_filling = false;
};

// "Polices": the ID3v2 editor's two fonts.
class EditorFontsPage : public PresentationPage {
    Q_OBJECT
public:
    explicit EditorFontsPage(QWidget *parent = nullptr);
    QString title() const override { return QStringLiteral("Polices"); }
    void load() override;
    bool apply() override;
    void cancel() override;
    EditorFontsModel &model() { return m_model; }

private:
    void showFonts();
    void modify(EditorFont which);
    EditorFontsModel m_model;
    QTreeWidget *m_tables[2];
};

// The colours of the record on the player's panel: its background, the time labels (their own colour,
// then the information colours, which they end with) and the information line.
void applyPanelColours(QWidget *panel, const QList<QLabel *> &timeLabels, QLabel *infoLine);

// The modal preview "Prévisualisation de la coloration des barres": ten lines drawn with `bars`.
void previewColourBars(QWidget *parent, const ColourBars &bars);

} // namespace au
