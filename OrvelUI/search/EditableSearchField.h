#pragma once

#include <QLineEdit>

class QAction;

namespace orvel {

// The search field of the menu-bar window: a line edit with a magnifier in
// front, a clear button (the action "clearAction") and its text line starting 7 pixels below its top.
// The editing shortcuts (Ctrl+X, C, V, Z, A and Ctrl+Shift+Z) are the line
// edit's own and need no menu carrying them.
class EditableSearchField : public QLineEdit
{
    Q_OBJECT

public:
    // Where the text line (and the cursor) starts, from the field's top.
    static constexpr int textTop = 7;

    explicit EditableSearchField(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void placeText();
    void updateIcons();

    QAction* m_searchAction;
    QAction* m_clearAction;
};

} // namespace orvel
