/*
 * Shows one option row and carries its value both ways: configure() writes a model into the two
 * child widgets, and a user's click comes back through checkboxButtonPressed() to the delegate
 * with the id that configure() stored. The title and the checked state are kept nowhere else, so
 * title() and isOn() read them from the child widgets.
 */
#include "app/controls/SingleCheckboxView.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace orvel {

namespace {

constexpr int sideMargin = 12;
constexpr QSize rowSize(300, 30);

} // namespace

SingleCheckboxView::SingleCheckboxView(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this))
    , m_checkboxButton(new QCheckBox(this))
{
    assertMainThread("SingleCheckboxView");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->addWidget(m_titleLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch();
    layout->addWidget(m_checkboxButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    // Only the user's clicks are reported, not values set by configure().
    connect(m_checkboxButton, &QCheckBox::clicked, this, &SingleCheckboxView::checkboxButtonPressed);
}

QString SingleCheckboxView::title() const
{
    return m_titleLabel->text();
}

bool SingleCheckboxView::isOn() const
{
    return m_checkboxButton->isChecked();
}

void SingleCheckboxView::configure(const SingleCheckboxViewModel& model, bool valueOnly)
{
    // With valueOnly the model's id is neither stored nor compared, so the caller must pass a
    // model that belongs to this row.
    if (!valueOnly) {
        m_id = model.id;
        m_titleLabel->setText(model.title);
    }
    m_checkboxButton->setChecked(model.checkboxValue);
}

QSize SingleCheckboxView::sizeHint() const
{
    return rowSize;
}

void SingleCheckboxView::checkboxButtonPressed()
{
    // Without a delegate the click goes unreported, but the checkbox keeps its new state.
    if (SingleCheckboxViewDelegate* delegate = m_delegate.get())
        delegate->checkboxValueChanged(m_id, m_checkboxButton->isChecked());
}

} // namespace orvel
