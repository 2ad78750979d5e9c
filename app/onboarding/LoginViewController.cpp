#include "app/onboarding/LoginViewController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

LoginViewController::LoginViewController(QWidget* parent)
    : QWidget(parent), m_signInButton(new QPushButton(tr("Sign in"), this)),
      m_privacyButton(new QPushButton(tr("Privacy policy"), this))
{
    setObjectName(QStringLiteral("loginView"));
    auto* heading = new QLabel(tr("Welcome to Orvel"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    auto* description = new QLabel(tr("Sign in to keep your captures in the cloud and share them by link."), this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);

    m_signInButton->setObjectName(QStringLiteral("signInButton"));
    m_signInButton->setDefault(true);
    m_signInButton->setMinimumHeight(32);
    m_privacyButton->setObjectName(QStringLiteral("privacyButton"));
    m_privacyButton->setFlat(true);
    auto* quitButton = new QPushButton(tr("&Quit Orvel"), this);
    quitButton->setObjectName(QStringLiteral("quitButton"));
    quitButton->setFlat(true);

    connect(m_signInButton, &QPushButton::clicked, this, [this] {
        if (LoginViewControllerDelegate* delegate = m_delegate.get())
            delegate->signInPressed();
    });
    connect(m_privacyButton, &QPushButton::clicked, this, [this] {
        if (LoginViewControllerDelegate* delegate = m_delegate.get())
            delegate->privacyPressed();
    });
    connect(quitButton, &QPushButton::clicked, qApp, &QApplication::quit);

    auto* footer = new QHBoxLayout;
    footer->addWidget(m_privacyButton);
    footer->addStretch();
    footer->addWidget(quitButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 12);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(heading);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(m_signInButton);
    layout->addStretch();
    layout->addLayout(footer);
}

} // namespace orvel
