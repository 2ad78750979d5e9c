#pragma once

#include "OrvelUI/hover/HoverReporting.h"

#include <QWidget>

namespace orvel {

// A plain widget reporting the mouse entering and leaving it through onHover.
class HoverView : public HoverReporting<HoverView, QWidget>
{
    Q_OBJECT

public:
    explicit HoverView(QWidget* parent = nullptr);
};

} // namespace orvel
