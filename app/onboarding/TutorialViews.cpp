/*
 * Builds the two backgrounds of an empty capture list out of shared label and button helpers, and
 * passes clicks on their buttons on as the views' own signals. Each constructor creates its
 * children, lays them out and sets the first colours itself; afterwards a palette change sets them
 * again. ActivateTutorialView also picks its description by whether a shortcut is set, in its
 * constructor and at each show. Neither view keeps tutorial state or decides what a click leads
 * to.
 */
#include "app/onboarding/TutorialViews.h"

#include "app/controls/AppColors.h"
#include "app/controls/StyledButton.h"
#include "app/core/hotkeys/ShortcutKey.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/views/OnScreenPicture.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

namespace {

constexpr QSize tutorialButtonSize{105, 34};
constexpr QSize arrowSize{80, 70};
// Width of the stack and of the picture in it, and so the width at which its title and description
// wrap.
constexpr int stackWidth = 274;

QLabel* textLabel(const QString& text, int pointSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Keeps Qt from taking a string that looks like markup for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

// Gives the labels the application's text colour for the look of the view's
// palette, or the palette's own text colour where the application has none.
void applyTextColor(const QWidget& view, std::initializer_list<QLabel*> labels)
{
    const QColor color = AppColors::appTextColor(appearanceOf(view)).value_or(view.palette().color(QPalette::WindowText));
    for (QLabel* label : labels) {
        // A copy of the label's palette with one role replaced in all colour groups, so its other
        // colours stay. The view's own palette is untouched, so doing this from the view's palette
        // change event does not set off another one.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

StyledButton* tutorialButton(const QString& title, const QColor& background, QWidget* parent)
{
    auto* button = new StyledButton(parent);
    button->setTitle(title);
    button->setTextColor(Qt::white);
    button->setCornerRadius(4);
    button->setBackgroundColor(background);
    // The same colour as above, so the active state does not change the button's background.
    button->setActiveBackgroundColor(background);
    button->setFixedSize(tutorialButtonSize);
    return button;
}

} // namespace

TutorialView::TutorialView(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(textLabel(Strings::text(QStringLiteral("tutorial_view_title")), 18, this))
    , m_descriptionLabel(textLabel(Strings::text(QStringLiteral("tutorial_view_description")), 12, this))
    , m_leftButton(tutorialButton(Strings::text(QStringLiteral("tutorial_view_no_thanks_btn")),
                                  QColor(150, 158, 162), this))
    , m_rightButton(tutorialButton(Strings::text(QStringLiteral("tutorial_view_great")),
                                   QColor::fromRgbF(0.9786f, 0.3664f, 0.0f), this))
{
    setObjectName(QStringLiteral("tutorialView"));
    m_leftButton->setObjectName(QStringLiteral("tutorialNoThanksButton"));
    m_rightButton->setObjectName(QStringLiteral("tutorialGreatButton"));
    connect(m_leftButton, &StyledButton::clicked, this, &TutorialView::leftButtonPressed);
    connect(m_rightButton, &StyledButton::clicked, this, &TutorialView::rightButtonPressed);

    // The title 100 points below the top, the description 16 below it, and
    // the buttons side by side 29 below that.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 100, 24, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleLabel);
    layout->addSpacing(16);
    layout->addWidget(m_descriptionLabel);
    layout->addSpacing(29);
    auto* buttons = new QHBoxLayout;
    // These margins add to the layout's 24 on each side: the left button starts 24 + 21 = 45 from
    // the view's edge and the right one ends 24 + 16 = 40 from the other. At the fitting width of
    // 345 this leaves 260, which is two buttons of 105 and a gap of 50.
    buttons->setContentsMargins(45 - 24, 0, 40 - 24, 0);
    buttons->addWidget(m_leftButton);
    buttons->addStretch();
    buttons->addWidget(m_rightButton);
    layout->addLayout(buttons);
    // Takes up the spare height, so the distances above stay exact in a taller view.
    layout->addStretch();
    applyColors();
}

void TutorialView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The desktop may switch between light and dark while the list lives.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void TutorialView::applyColors()
{
    applyTextColor(*this, {m_titleLabel, m_descriptionLabel});
}

// Members are initialised in the order the class declares them, which puts m_stackView before the
// two labels that take it as their parent. Declared after them, it would reach them as an
// uninitialised pointer.
ActivateTutorialView::ActivateTutorialView(QWidget* parent)
    : QWidget(parent)
    , m_arrowImageView(new OnScreenPicture(QIcon(QStringLiteral(":/onboarding/arrow.svg")), arrowSize, this))
    , m_stackView(new QWidget(this))
    , m_titleLabel(textLabel(Strings::text(QStringLiteral("activate_tutorial_title")), 18, m_stackView))
    , m_descriptionLabel(textLabel(QString(), 12, m_stackView))
    , m_exitTutorialButton(new QPushButton(Strings::text(QStringLiteral("activate_tutorial_exit_button")), this))
{
    setObjectName(QStringLiteral("activateTutorialView"));
    m_arrowImageView->setFixedSize(arrowSize);

    auto* stack = new QVBoxLayout(m_stackView);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(15);
    auto* selectArea = new OnScreenPicture(QIcon(QStringLiteral(":/onboarding/select_area.svg")), QSize(stackWidth, 64), m_stackView);
    stack->addWidget(selectArea, 0, Qt::AlignHCenter);
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_descriptionLabel);
    m_stackView->setFixedWidth(stackWidth);

    // The stack centred, the exit button 15 points above the bottom; the
    // arrow near the top-left corner points at the capture buttons. The
    // stack is centred between stretches rather than by alignment: an
    // aligned item is asked for its height at the layout's whole width, and
    // the description would get the height of fewer lines than it wraps to.
    auto* centredStack = new QHBoxLayout;
    centredStack->addStretch();
    centredStack->addWidget(m_stackView);
    centredStack->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 15);
    layout->addStretch();
    layout->addLayout(centredStack);
    layout->addStretch();
    layout->addWidget(m_exitTutorialButton, 0, Qt::AlignHCenter);
    // The arrow is in no layout, so it needs its fixed size and this position, and it stays there
    // when the view is resized.
    m_arrowImageView->move(81, 12);

    m_exitTutorialButton->setObjectName(QStringLiteral("exitTutorialButton"));
    m_exitTutorialButton->setFlat(true);
    m_exitTutorialButton->setCursor(Qt::PointingHandCursor);
    connect(m_exitTutorialButton, &QPushButton::clicked, this, &ActivateTutorialView::exitTutorialPressed);
    applyColors();
    updateDescription();
}

void ActivateTutorialView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ActivateTutorialView::applyColors()
{
    applyTextColor(*this, {m_titleLabel, m_descriptionLabel});
    // A colour written into a style sheet does not follow the palette, so the sheet is written
    // anew with each change of look.
    m_exitTutorialButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
            .arg(AppColors::appSecondaryTextColor(appearanceOf(*this)).name()));
}

void ActivateTutorialView::showEvent(QShowEvent* event)
{
    updateDescription();
    QWidget::showEvent(event);
}

void ActivateTutorialView::updateDescription()
{
    // No value means there is no shortcut to name; the text then comes from a string of its own
    // instead of one with an empty place in it.
    const std::optional<QString> shortcut = m_hotKeySettings->keyComboText(ShortcutKey::selectShortcut);
    m_descriptionLabel->setText(
        shortcut ? Strings::text(QStringLiteral("activate_tutorial_description_hot_key")).arg(*shortcut)
                 : Strings::text(QStringLiteral("activate_tutorial_description_no_hot_key")));
}

} // namespace orvel
