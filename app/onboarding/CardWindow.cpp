#include "app/onboarding/CardWindow.h"

#include "Platform/dispatch/MainQueue.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

constexpr int sideMargin = 16;
constexpr int topMargin = 30;
constexpr int bottomMarginWithButton = 16;
constexpr int bottomMarginWithoutButton = 38;
constexpr QSize bottomButtonSize{65, 24};
constexpr QSize finishButtonSize{101, 24};

QFont cardFont(QFont::Weight weight, int pixelSize)
{
    QFont font(QStringLiteral("Open Sans"));
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    return font;
}

QLabel* whiteLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

OnboardingViewController::OnboardingViewController(const OnboardingState& state, QWidget* parent)
    : QWidget(parent)
    , m_exitButton(new QPushButton(this))
    , m_titleLabel(whiteLabel(state.title, cardFont(QFont::ExtraBold, 16), this))
    , m_descriptionLabel(whiteLabel(state.description, cardFont(QFont::Normal, 12), this))
{
    m_exitButton->setObjectName(QStringLiteral("onboardingExitButton"));
    m_exitButton->setIcon(QIcon(QStringLiteral(":/onboarding/exit.svg")));
    m_exitButton->setIconSize(QSize(12, 12));
    m_exitButton->setFlat(true);
    m_exitButton->setCursor(Qt::PointingHandCursor);
    m_exitButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_exitButton->adjustSize();
    m_exitButton->move(sideMargin, sideMargin);
    m_exitButton->setHidden(state.step == OnboardingState::Step::finish);
    connect(m_exitButton, &QPushButton::clicked, this, &OnboardingViewController::didSelectExit);

    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(5);
    stack->setContentsMargins(sideMargin, topMargin, sideMargin,
                              state.buttonTitle ? bottomMarginWithButton : bottomMarginWithoutButton);
    if (!state.imagePath.isEmpty()) {
        m_imageView = new QLabel(this);
        const QIcon image(state.imagePath);
        m_imageView->setPixmap(image.pixmap(image.actualSize(QSize(302, 28))));
        stack->addWidget(m_imageView, 0, Qt::AlignHCenter);
    }
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_descriptionLabel, 1);
    if (state.buttonTitle) {
        m_bottomButton = new QPushButton(*state.buttonTitle, this);
        m_bottomButton->setObjectName(QStringLiteral("onboardingBottomButton"));
        m_bottomButton->setFont(cardFont(QFont::Bold, 10));
        m_bottomButton->setFixedSize(state.step == OnboardingState::Step::finish ? finishButtonSize
                                                                                 : bottomButtonSize);
        m_bottomButton->setCursor(Qt::PointingHandCursor);
        m_bottomButton->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: transparent; border: 1px solid white; border-radius: 5px; }"
            "QPushButton:pressed { background: rgba(255, 255, 255, 60); }"));
        connect(m_bottomButton, &QPushButton::clicked, this, &OnboardingViewController::didSelectBottomButton);
        stack->addSpacing(15);
        stack->addWidget(m_bottomButton, 0, Qt::AlignHCenter);
    }
    m_exitButton->raise();
}

void OnboardingViewController::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), backgroundColor);
}

void OnboardingViewController::didSelectExit()
{
    window()->close();
    if (onExitTutorialAction)
        onExitTutorialAction();
}

void OnboardingViewController::didSelectBottomButton()
{
    window()->close();
    if (onButtonAction)
        onButtonAction();
}

CardWindow::CardWindow(const QPoint& origin, const OnboardingState& state)
    : m_viewController(new OnboardingViewController(state, this))
{
    assertMainThread("CardWindow");
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The card comes up beside a capture that keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("onboardingCard"));
    setFixedSize(size);
    move(origin);
    m_viewController->setGeometry(rect());
    m_viewController->onExitTutorialAction = [card = QPointer<CardWindow>(this)] {
        if (card)
            card->m_userStore->setFinishedTutorial(true);
    };
}

void CardWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_closesOnEscape && event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace orvel
