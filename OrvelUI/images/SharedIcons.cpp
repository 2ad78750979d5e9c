/*
 * Keeps a process-wide table of icons keyed by how they were rendered. A lookup returns the stored
 * icon or renders and stores one; the table is emptied on request and when the application object
 * goes.
 */
#include "OrvelUI/images/SharedIcons.h"

#include <QCoreApplication>
#include <QHash>
#include <QHashFunctions>

namespace orvel {

namespace {

using IconTable = QHash<IconRendering, QIcon>;

IconTable& icons()
{
    static IconTable table;
    return table;
}

void forgetIcons()
{
    icons().clear();
}

} // namespace

size_t qHash(const IconRendering& rendering, size_t seed)
{
    // The validity flag keeps "no tint" apart from a fully transparent black tint, whose rgba is
    // also 0.
    return qHashMulti(seed, rendering.picture, rendering.size.width(), rendering.size.height(),
                      rendering.devicePixelRatio, rendering.tint.isValid() ? rendering.tint.rgba() : 0u,
                      rendering.tint.isValid());
}

QIcon SharedIcons::icon(const IconRendering& rendering, const std::function<QIcon()>& render)
{
    IconTable& table = icons();
    const auto found = table.constFind(rendering);
    if (found != table.constEnd())
        return *found;
    // The pixmaps go with the application, while the window system is still there.
    static const bool forgottenAtExit = [] {
        // The static initialiser registers the clean-up just once, at the first miss.
        qAddPostRoutine(forgetIcons);
        return true;
    }();
    Q_UNUSED(forgottenAtExit);
    // The iterator from the lookup is not used past this point, so render may itself ask for
    // another icon.
    return table.insert(rendering, render()).value();
}

void SharedIcons::releaseAll()
{
    forgetIcons();
}

} // namespace orvel
