#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QFrame;
class QLayout;
class QVBoxLayout;

namespace orvel {

struct PopupItem;
class SettingsShortcutHeadlineView;

// The base of every settings tab: a form of rows stacked from the top, each a
// title at the leading offset and its control at the fixed control offset,
// whatever the title's width. A tab builds its controls in setupLayout() and
// fills them from the settings in updateControls(), once, when it is loaded;
// every control writes its setting the moment it changes. The window takes
// the form's height as laid out with the font in use.
class SettingsChildViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultTopOffset = 10;
    static constexpr int defaultLeadingOffset = 16;
    static constexpr int defaultControlOffset = 266;
    static constexpr int defaultBottomOffset = 16;
    // The least room between a row's control and the form's trailing edge.
    static constexpr int defaultTrailingOffset = 20;

    explicit SettingsChildViewController(QWidget* parent = nullptr);

    // Builds the form and fills it; the window calls it once, after creating
    // the tab.
    void load();

    // A form title: the localised text of the key and ":"; views inside a
    // tab title their rows with it too.
    static QString formTitle(const char* key);

    // How much taller than its form the tab wants the window, beyond the
    // form's own rows.
    virtual int heightBeyondForm() const { return 0; }

signals:
    // heightBeyondForm() changed: the window fits itself to the tab again.
    void heightBeyondFormChanged();

protected:
    virtual void setupLayout() {}
    virtual void updateControls() {}

    // A label with the text; form titles are a localised text and ":".
    QLabel* makeLabel(const QString& text);
    // A checkbox without a title: the row's label carries it. The action runs
    // when people toggle it, not when updateControls() sets it.
    template <class Tab> QCheckBox* makeCheckbox(void (Tab::*action)())
    {
        auto* checkbox = new QCheckBox;
        connect(checkbox, &QCheckBox::clicked, static_cast<Tab*>(this), action);
        return checkbox;
    }
    template <class Tab> QPushButton* makeButton(const QString& title, void (Tab::*action)())
    {
        auto* button = new QPushButton(title);
        connect(button, &QPushButton::clicked, static_cast<Tab*>(this), action);
        return button;
    }
    QFrame* makeSeparator();
    // A pop-up button of the items: choosing one runs its action, selecting
    // one from updateControls() does not.
    QComboBox* makePopUpButton(const QList<PopupItem>& items);

    // The localised text of the key.
    static QString localised(const char* key);

    // Shows a window that the tab opened, centred on the tab's screen and
    // above the settings, like the status item's windows.
    void presentCentred(QWidget* window) const;

    // Whether the screen under the pointer (else the primary screen) has a
    // device pixel ratio of 2 or more in whole numbers.
    bool isCurrentScreenRetina() const;
    // A section heading with the title.
    SettingsShortcutHeadlineView* makeHeadline(const QString& title);

    // Adds a row below the form's last entry: 10 below the top for the first
    // row, 16 below the previous entry for the others. A title longer than
    // its column goes on in a second line rather than being cut, and a
    // control wider than the room after the column (a pop-up's longest
    // choice in a larger font) is narrowed to it.
    void addRow(QWidget* label, QWidget* control);
    // Adds a whole entry below the form's last entry, the top distance below
    // it and the inset inside both edges.
    void pin(QWidget* view, int top, int inset);
    void pin(QLayout* layout, int top, int inset);
    void addSeparator(int top, int inset);

private:
    QVBoxLayout* m_form;
    bool m_loaded = false;
};

} // namespace orvel
