#include "Annotations/model/ModelIdentifier.h"

#include <QUuid>

namespace orvel {

QString newModelId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace orvel
