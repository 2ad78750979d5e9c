/*
 * Builds the resize panel out of Qt widgets and turns what the user does in it into calls on one
 * delegate. A keystroke in a size field first passes the field's validator, which asks the
 * delegate whether the new text may stand; text that gets through and parses as an int is then
 * reported with its side. Buttons and the check box report through their click signals, while an
 * event filter on the controls takes Return and Escape before the controls see them. The panel
 * keeps no sizes of its own.
 */
#include "app/editor/resize/ResizeSettingsView.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/editor/crop/CustomNoImageButton.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <initializer_list>

namespace orvel {

namespace {

// Also the check box's ground, in the style sheet.
const QColor panelColor(170, 170, 170);

// Asks the panel's delegate about each text the field would take; without a
// delegate it takes anything. The panel outlives its fields' formatters.
class OnlyIntegerValueFormatter final : public QValidator {
public:
    using Delegate = WeakDelegate<ResizeSettingsViewDelegate>;

    OnlyIntegerValueFormatter(const Delegate& delegate, QObject* parent) : QValidator(parent), m_delegate(delegate) {}

    State validate(QString& input, int& /*position*/) const override
    {
        // Looked up on each call, so a delegate set after the field was built judges the next
        // keystroke.
        OnlyIntegerValueFormatterDelegate* delegate = m_delegate.get();
        if (!delegate)
            return Acceptable;
        // Invalid makes the line edit drop the keystroke and keep its former text. Intermediate is
        // never returned, so the delegate must also accept unfinished text that the user has to
        // pass through.
        return delegate->isValid(input) ? Acceptable : Invalid;
    }

private:
    // A reference to the panel's own member, not a copy, which is how a later setDelegate()
    // reaches both fields.
    const Delegate& m_delegate;
};

QLineEdit* makeSizeField(const OnlyIntegerValueFormatter::Delegate& delegate, QWidget* parent)
{
    auto* field = new QLineEdit(QStringLiteral("1000"), parent);
    field->setFixedWidth(50);
    field->setValidator(new OnlyIntegerValueFormatter(delegate, field));
    return field;
}

} // namespace

// The initializers hand m_delegate to the fields' validators, which works because the header
// declares it ahead of the fields; members are built in the order of their declaration.
ResizeSettingsView::ResizeSettingsView(QWidget* parent)
    : QWidget(parent),
      m_widthTextField(makeSizeField(m_delegate, this)),
      m_heightTextField(makeSizeField(m_delegate, this)),
      m_resizeButton(makeCustomButton(Strings::text(QStringLiteral("resize_image_resize_btn")), this)),
      m_cancelButton(makeCustomButton(Strings::text(QStringLiteral("resize_image_cancel_btn")), this)),
      m_saveProportionsCheckbox(
          new QCheckBox(Strings::text(QStringLiteral("resize_image_scaleProportionally_btn")), this))
{
    // The fields keep their own look, whatever style the veil around the panel
    // has; drawn through the panel's shadow, a clear check box would show the
    // veil instead of the panel's grey, and a dark look's light text would
    // hardly show on it.
    setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid rgb(120, 120, 120); "
                                 "border-radius: 5px; padding: 1px 3px; } "
                                 "QCheckBox { background: rgb(170, 170, 170); color: black; }"));
    // With no offset the blur spreads evenly, giving a halo on all four sides instead of a shadow
    // to one side.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);

    auto* fieldsRow = new QHBoxLayout();
    fieldsRow->setSpacing(10);
    fieldsRow->addStretch();
    fieldsRow->addWidget(m_widthTextField);
    fieldsRow->addWidget(m_heightTextField);
    fieldsRow->addStretch();
    auto* buttonsRow = new QHBoxLayout();
    buttonsRow->setSpacing(10);
    buttonsRow->addStretch();
    buttonsRow->addWidget(m_resizeButton);
    buttonsRow->addWidget(m_cancelButton);
    buttonsRow->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addStretch();
    main->addLayout(fieldsRow);
    main->addLayout(buttonsRow);
    main->addWidget(m_saveProportionsCheckbox, 0, Qt::AlignHCenter);
    main->addStretch();

    // textEdited comes only from the user's typing, not from setText(), so a size written into a
    // field by code is not reported back as a change.
    connect(m_widthTextField, &QLineEdit::textEdited, this,
            [this](const QString& text) { fieldEdited(ResizeProportion::width, text); });
    connect(m_heightTextField, &QLineEdit::textEdited, this,
            [this](const QString& text) { fieldEdited(ResizeProportion::height, text); });
    for (QWidget* control : std::initializer_list<QWidget*>{m_widthTextField, m_heightTextField, m_resizeButton,
                                                             m_cancelButton, m_saveProportionsCheckbox})
        control->installEventFilter(this);
    connect(m_resizeButton, &QPushButton::clicked, this, &ResizeSettingsView::pressResize);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (ResizeSettingsViewDelegate* delegate = m_delegate.get())
            delegate->resizeSettingsViewDidPressCancel();
    });
    // Likewise clicked, unlike toggled, stays quiet when code calls setChecked().
    connect(m_saveProportionsCheckbox, &QCheckBox::clicked, this, [this](bool checked) {
        if (ResizeSettingsViewDelegate* delegate = m_delegate.get())
            delegate->resizeSettingsViewDidChangeKeepProportions(checked);
    });
}

QSize ResizeSettingsView::sizeHint() const
{
    return {250, 100};
}

void ResizeSettingsView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the default pen would outline the grey. The corners outside the rounding are
    // left unpainted.
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColor);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

bool ResizeSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // The cast relies on the filter being installed on widgets only, as the constructor does.
    auto* control = static_cast<QWidget*>(watched);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A button takes Return as a press; anywhere else Return resizes.
        if (auto* button = qobject_cast<QPushButton*>(control))
            button->click();
        else
            pressResize();
        return true;
    case Qt::Key_Escape:
        // Only the keyboard focus goes; the typed text stays and Cancel is not pressed.
        control->clearFocus();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ResizeSettingsView::pressResize()
{
    if (ResizeSettingsViewDelegate* delegate = m_delegate.get())
        delegate->resizeSettingsViewDidPressResize();
}

void ResizeSettingsView::fieldEdited(ResizeProportion proportion, const QString& text)
{
    // An empty field or a number beyond int, such as 2147483648, does not parse and is not
    // reported.
    bool parsed = false;
    const int value = text.toInt(&parsed);
    if (!parsed)
        return;
    if (ResizeSettingsViewDelegate* delegate = m_delegate.get())
        delegate->resizeSettingsViewDidChange(proportion, value);
}

} // namespace orvel
