#include "app/onboarding/TutorialViews.h"

#include "app/core/utilities/Strings.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

QLabel* messageLabel(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(Strings::text(key), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(142, 142, 142));
    label->setPalette(palette);
    return label;
}

} // namespace

TutorialView::TutorialView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tutorialView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch();
    layout->addWidget(messageLabel(QStringLiteral("tutorial_take_first_capture"), this));
    layout->addStretch();
}

ActivateTutorialView::ActivateTutorialView(QWidget* parent)
    : QWidget(parent), m_exitTutorialButton(new QPushButton(Strings::text(QStringLiteral("tutorial_exit")), this))
{
    setObjectName(QStringLiteral("activateTutorialView"));
    m_exitTutorialButton->setObjectName(QStringLiteral("exitTutorialButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch();
    layout->addWidget(messageLabel(QStringLiteral("tutorial_empty_library"), this));
    layout->addWidget(m_exitTutorialButton, 0, Qt::AlignCenter);
    layout->addStretch();
}

} // namespace orvel
