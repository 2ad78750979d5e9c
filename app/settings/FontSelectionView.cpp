/*
 * Builds the font chooser's controls and turns what people do with them into delegate calls. The
 * constructor creates the controls and setupViews styles, connects and lays them out. From then on
 * a choice in either pop-up goes through one handler, which tells the pop-ups apart by pointer,
 * and the reset button has its own. Neither handler changes the example or the pop-ups.
 */
#include "app/settings/FontSelectionView.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/settings/SettingsChildViewController.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

constexpr int popupWidth = 246;
constexpr int exampleHeight = 100;
constexpr int exampleFontPointSize = 30;

// Titled like the rows of the other tabs.
QLabel* makeCaption(const char* key)
{
    return new QLabel(SettingsChildViewController::formTitle(key));
}

} // namespace

// The controls are created without a parent; the layouts in setupViews give them one, and with it
// an owner that deletes them.
FontSelectionView::FontSelectionView(QWidget* parent)
    : QWidget(parent),
      m_fontFamilyTextField(makeCaption("fonts_selection_family")),
      m_fontTypeTextField(makeCaption("fonts_selection_type")),
      m_fontFamilyPopup(new QComboBox),
      m_fontTypePopup(new QComboBox),
      m_textExampleView(new QWidget),
      m_textExampleField(new QLabel(Strings::text(QStringLiteral("fonts_selection_font_example")))),
      m_resetDefaultsButton(new QPushButton(Strings::text(QStringLiteral("fonts_selection_reset_defaults"))))
{
    setupViews();
}

void FontSelectionView::setupViews()
{
    for (QComboBox* popup : {m_fontFamilyPopup, m_fontTypePopup}) {
        popup->setFixedWidth(popupWidth);
        // The activated signal comes only from a person's choice, so filling the pop-ups or
        // setting their index from code is not reported back to the delegate. It also comes when
        // the current item is chosen again.
        connect(popup, &QComboBox::activated, this, [this, popup] { popupButtonValueChanged(popup); });
    }
    connect(m_resetDefaultsButton, &QPushButton::clicked, this, &FontSelectionView::resetFontDefaultsPressed);

    // The style sheet selects by this name, so the grey background and round corners stay off the
    // label inside.
    m_textExampleView->setObjectName(QStringLiteral("textExampleView"));
    m_textExampleView->setAttribute(Qt::WA_StyledBackground);
    m_textExampleView->setStyleSheet(QStringLiteral("#textExampleView { background: gray; border-radius: 7px; }"));
    m_textExampleView->setFixedHeight(exampleHeight);
    m_textExampleField->setStyleSheet(QStringLiteral("color: white;"));
    QFont exampleFont = m_textExampleField->font();
    exampleFont.setPointSize(exampleFontPointSize);
    m_textExampleField->setFont(exampleFont);
    auto* exampleLayout = new QVBoxLayout(m_textExampleView);
    exampleLayout->addWidget(m_textExampleField, 0, Qt::AlignCenter);

    // Captions on the left, pop-ups at the trailing edge; the reset button
    // below the type pop-up and the example across the whole width.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(0);
    layout->setVerticalSpacing(10);
    layout->setColumnStretch(0, 1);
    layout->addWidget(m_fontFamilyTextField, 0, 0);
    layout->addWidget(m_fontFamilyPopup, 0, 1);
    layout->addWidget(m_fontTypeTextField, 1, 0);
    layout->addWidget(m_fontTypePopup, 1, 1);
    // The alignment keeps the button at its own width; without it the button would fill the pop-up
    // column.
    layout->addWidget(m_resetDefaultsButton, 2, 1, Qt::AlignLeft);
    layout->addWidget(m_textExampleView, 3, 0, 1, 2);
    // Row 4 holds nothing and takes the spare height, which keeps the rows above together at the
    // top.
    layout->setRowStretch(4, 1);
}

void FontSelectionView::popupButtonValueChanged(QComboBox* sender)
{
    // There may be no delegate, and an index below zero means no item is chosen, so there is no
    // text to report.
    FontSelectionViewDelegate* delegate = m_delegate.get();
    if (!delegate || sender->currentIndex() < 0)
        return;
    if (sender == m_fontFamilyPopup)
        delegate->fontFamilyDidChange(sender->currentText());
    else
        delegate->fontTypeDidChange(sender->currentText());
}

void FontSelectionView::resetFontDefaultsPressed()
{
    if (FontSelectionViewDelegate* delegate = m_delegate.get())
        delegate->resetFontDefaults();
}

} // namespace orvel
