#include "Platform/media/MediaEncodingModule.h"

namespace orvel::MediaEncodingModule {

LoadableModule& module()
{
    static LoadableModule loaded(QString::fromLatin1(fileName));
    return loaded;
}

} // namespace orvel::MediaEncodingModule
