#pragma once

#include "app/annotationtools/filters/FilterModel.h"

#include "Platform/reactive/Subject.h"

#include <QObject>

class QAction;

namespace orvel {

// Makes the items of the editor's filter menu and publishes the id of each
// item chosen. Main thread.
class FiltersMenuManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The ids of the chosen items: a filter's id, or "originalImage".
    const PassthroughSubject<QString>& menuItemsSelectedPublisher() const { return m_menuItemsSelected; }

    // A checkable item for the value, checked when it is the selected one,
    // owned by the parent.
    QAction* makeMenuItem(const SelectorFilterValue& value, const SelectorFilterValue& selected, QObject* parent);
    // An item was chosen: its id is published.
    void menuItemSelected(const QAction& item);

private:
    PassthroughSubject<QString> m_menuItemsSelected;
};

} // namespace orvel
