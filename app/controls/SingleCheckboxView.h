#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace orvel {

struct SingleCheckboxViewModel {
    QString id;
    QString title;
    bool checkboxValue = false;

    bool operator==(const SingleCheckboxViewModel&) const = default;
};

class SingleCheckboxViewDelegate {
public:
    virtual ~SingleCheckboxViewDelegate() = default;
    virtual void checkboxValueChanged(const QString& id, bool isOn) = 0;
};

// One row of a list of options: the title on the left, a checkbox on the
// right. The user's clicks on the checkbox go to the delegate with the row's
// id.
class SingleCheckboxView : public QWidget {
    Q_OBJECT
public:
    explicit SingleCheckboxView(QWidget* parent = nullptr);

    QString id() const { return m_id; }
    QString title() const;
    bool isOn() const;
    QCheckBox* checkboxButton() const { return m_checkboxButton; }

    template<class Delegate>
    void setDelegate(Delegate* delegate)
    {
        m_delegate.set(delegate);
    }
    void setDelegate(std::nullptr_t) { m_delegate.set(nullptr); }

    // Shows the model: its id and title too unless only the value is asked
    // for. Setting the value reports nothing to the delegate.
    void configure(const SingleCheckboxViewModel& model, bool valueOnly = false);

    QSize sizeHint() const override;

private:
    void checkboxButtonPressed();

    QString m_id;
    QLabel* m_titleLabel;
    QCheckBox* m_checkboxButton;
    WeakDelegate<SingleCheckboxViewDelegate> m_delegate;
};

} // namespace orvel
