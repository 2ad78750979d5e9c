#pragma once

#include <QWidget>

class QPushButton;

namespace orvel {

// The background of an empty capture list while the tutorial is pending:
// an invitation to take the first capture.
class TutorialView : public QWidget {
    Q_OBJECT

public:
    explicit TutorialView(QWidget* parent = nullptr);
};

// The background of an empty capture list once the tutorial can start or is
// done; its exit button ends the tutorial.
class ActivateTutorialView : public QWidget {
    Q_OBJECT

public:
    explicit ActivateTutorialView(QWidget* parent = nullptr);

    QPushButton* exitTutorialButton() const { return m_exitTutorialButton; }

private:
    QPushButton* m_exitTutorialButton;
};

} // namespace orvel
