/*
 * Builds the sign-in screen and drives its carousel. The constructor creates the child widgets,
 * setupLayout() styles and wires them, and setupSlides() fills the carousel; positions come later,
 * from layoutSubviews() on each resize. Showing the screen starts the slide timer, hiding it stops
 * the timer, and picking a dot restarts it. Presses on sign-in, privacy and the menu's settings
 * entry go to the weakly held delegate and do nothing without one, while the quit entry goes
 * straight to the application.
 */
#include "app/onboarding/LoginViewController.h"

#include "app/controls/AppColors.h"
#include "app/controls/MenuUnderButton.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/onboarding/PageView.h"

#include "OrvelShared/foundation/concurrency/EasyTimer.h"
#include "OrvelUI/hover/HoverButton.h"
#include "OrvelUI/views/OnScreenPicture.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace orvel {

namespace {

constexpr int gearSide = 36;
constexpr int gearInset = 10;
// The vertical distances add up from the top as far as descriptionGap, and from the bottom for the
// button and the link. The description gets the remainder, so raising one of them makes it
// shorter.
constexpr int logoTop = 44;
constexpr int containerGap = 37;
constexpr int containerHeight = 244;
constexpr int descriptionGap = 5;
constexpr QSize signInSize(205, 39);
constexpr int signInGap = 17;
constexpr int privacyGap = 10;
constexpr int bottomInset = 36;
// A sixth slide would also need its picture and texts: V6.svg, login_slides_title_6 and
// login_slides_description_6.
constexpr int slideCount = 5;

// Works on a copy of the palette, so a caller can pass the screen's own palette() and the screen
// keeps its colours.
QPalette withTextColor(QPalette palette, QPalette::ColorRole role, const QColor& color)
{
    palette.setColor(role, color);
    return palette;
}

} // namespace

LoginViewController::LoginViewController(QWidget* parent)
    : QWidget(parent)
    , m_gearButton(new HoverButton(this))
    , m_logoImageView(new OnScreenPicture(QIcon(QStringLiteral(":/onboarding/logo_full.svg")), QSize(150, 40), this))
    , m_containerView(new QWidget(this))
    , m_descriptionLabel(new QLabel(this))
    , m_loginButton(new SignInButton(this))
    , m_privacyButton(new HoverButton(this))
    , m_durationTimer(new EasyTimer(
          [weakSelf = QPointer(this)] {
              // The timer is created before the carousel, so the pointer is null until
              // setupSlides() has run; a tick without a carousel does nothing.
              if (weakSelf && weakSelf->m_pageViewController)
                  weakSelf->m_pageViewController->showNextPage();
          },
          this))
{
    setObjectName(QStringLiteral("loginView"));
    setFixedSize(viewSize);
    setupLayout();
    setupSlides();
}

LoginViewController::~LoginViewController() = default;

void LoginViewController::setupLayout()
{
    const Appearance appearance = appearanceOf(*this);
    m_gearButton->setObjectName(QStringLiteral("gearButton"));
    m_gearButton->setFlat(true);
    m_gearButton->setIcon(QIcon(QStringLiteral(":/onboarding/settings_circle.svg")));
    m_gearButton->setIconSize(QSize(gearSide, gearSide));
    m_gearButton->setFixedSize(gearSide, gearSide);
    m_gearButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; outline: none; }"));
    connect(m_gearButton, &QPushButton::clicked, this, &LoginViewController::gearIconTapped);

    m_descriptionLabel->setObjectName(QStringLiteral("loginDescription"));
    m_descriptionLabel->setText(Strings::text(QStringLiteral("login_get_started_desc")));
    // Left to itself, QLabel guesses whether a text is rich text; plain text shows a translation's
    // angle brackets as they are.
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->setAlignment(Qt::AlignCenter);
    m_descriptionLabel->setWordWrap(true);
    QFont description = m_descriptionLabel->font();
    description.setLetterSpacing(QFont::AbsoluteSpacing, -0.39);
    m_descriptionLabel->setFont(description);
    m_descriptionLabel->setPalette(
        withTextColor(palette(), QPalette::WindowText, AppColors::appSecondaryTextColor(appearance)));

    connect(m_loginButton, &SignInButton::clicked, this, [this] {
        // Looked up at each press, because the delegate may have been set, replaced or destroyed
        // since this connection was made.
        if (LoginViewControllerDelegate* delegate = m_delegate.get())
            delegate->signInPressed();
    });

    m_privacyButton->setObjectName(QStringLiteral("privacyButton"));
    m_privacyButton->setText(Strings::text(QStringLiteral("login_data_usage_privacy")));
    m_privacyButton->setFlat(true);
    m_privacyButton->setCursor(Qt::PointingHandCursor);
    m_privacyButton->setPalette(withTextColor(palette(), QPalette::ButtonText, AppColors::appLinkColor(appearance)));
    connect(m_privacyButton, &QPushButton::clicked, this, [this] {
        if (LoginViewControllerDelegate* delegate = m_delegate.get())
            delegate->privacyPressed();
    });
}

// Five slides that only the dots and the timer change; the next automatic
// change comes a whole interval after the user picked a dot.
void LoginViewController::setupSlides()
{
    // A child of the container, so it is deleted with it and its geometry is relative to the
    // container, not to the screen.
    auto* pages = new PageViewController(m_containerView);
    QList<QWidget*> slides;
    for (int number = 1; number <= slideCount; ++number) {
        slides.append(new PageView(QStringLiteral(":/onboarding/V%1.svg").arg(number),
                                   Strings::text(QStringLiteral("login_slides_title_%1").arg(number)),
                                   Strings::text(QStringLiteral("login_slides_description_%1").arg(number))));
    }
    pages->setViewControllers(slides);
    pages->setUserInteractionEnabled(false);
    pages->setOnPageControlValueSelected([weakSelf = QPointer(this)] {
        if (weakSelf)
            weakSelf->restartTimer();
    });
    m_pageViewController = pages;
}

void LoginViewController::restartTimer()
{
    // Stopping first drops the time already elapsed: a dot picked 3 seconds into a slide leaves 4
    // seconds until the next change, not 1.
    m_durationTimer->stop();
    // The interval is declared in milliseconds but passed as seconds in a double: 4000 ms becomes
    // 4.0.
    m_durationTimer->start(std::chrono::duration<double>(slideInterval).count(), true, false);
}

// The fixed layout of the screen, top down, with the sign-in button and the
// privacy link kept at the bottom and the description taking what is left
// between them and the carousel.
void LoginViewController::layoutSubviews()
{
    const int width = this->width();
    m_gearButton->move(width - gearInset - gearSide, gearInset);
    const QSize logo = m_logoImageView->sizeHint();
    m_logoImageView->setGeometry((width - logo.width()) / 2, logoTop, logo.width(), logo.height());
    // With a logo 40 high, the carousel starts at 44 + 40 + 37 = 121 and ends at 121 + 244 = 365.
    const int containerTop = logoTop + logo.height() + containerGap;
    m_containerView->setGeometry(0, containerTop, width, containerHeight);
    if (m_pageViewController)
        m_pageViewController->setGeometry(m_containerView->rect());

    const QSize privacy = m_privacyButton->sizeHint();
    // From here the places are worked out upwards. In a view 529 high, a link 20 high starts at
    // 529 - 36 - 20 = 473 and the button at 473 - 10 - 39 = 424.
    const int privacyTop = height() - bottomInset - privacy.height();
    m_privacyButton->setGeometry((width - privacy.width()) / 2, privacyTop, privacy.width(), privacy.height());
    const int signInTop = privacyTop - privacyGap - signInSize.height();
    m_loginButton->setGeometry((width - signInSize.width()) / 2, signInTop, signInSize.width(), signInSize.height());
    const int descriptionTop = containerTop + containerHeight + descriptionGap;
    // With the same numbers the description runs from 365 + 5 = 370 to 424 - 17 = 407, so it is 37
    // high. A taller link pushes the button up and takes that height from here.
    m_descriptionLabel->setGeometry(PageView::textInset, descriptionTop, width - 2 * PageView::textInset,
                                    signInTop - signInGap - descriptionTop);
}

void LoginViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void LoginViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    restartTimer();
}

void LoginViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_durationTimer->stop();
}

void LoginViewController::paintEvent(QPaintEvent*)
{
    // The painter is a temporary, so painting ends with this statement, before the handler
    // returns.
    QPainter(this).fillRect(rect(), AppColors::appLoginBackgroundColor(appearanceOf(*this)));
}

void LoginViewController::gearIconTapped()
{
    // Each press builds a new menu, which deletes itself once closed. m_gearMenu is a QPointer and
    // turns null with it, so gearMenu() never returns a deleted menu.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("gearMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Strings::text(QStringLiteral("main_menu_settings")), this, [this] {
        if (LoginViewControllerDelegate* delegate = m_delegate.get())
            delegate->settingsPressed();
    });
    menu->addSeparator();
    menu->addAction(Strings::text(QStringLiteral("login_quit_orvel")), qApp, &QCoreApplication::quit);
    // Stored before the menu pops up, so gearMenu() already finds it while it opens.
    m_gearMenu = menu;
    MenuUnderButton::popUp(*menu, *m_gearButton);
}

} // namespace orvel
