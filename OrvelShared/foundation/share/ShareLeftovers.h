#pragma once

#include "OrvelShared/foundation/captures/UniqueNamesGenerator.h"

#include <QStringList>

namespace orvel {

// What runs that ended while they took in shared files left staged (see
// ShareStaging): the staged copies go on to the exchange folder, from where
// the library takes them in, and the files those runs never staged are named,
// since the start that handed them over was told they were taken.
namespace ShareLeftovers {

// Moves every staged file of each staging folder that no running program
// holds into the exchange folder, and removes the folder; one whose staged
// file can't be moved (a full disk) stays for the next start. Returns the
// files of those requests that reached neither. Blocks: a background queue's work.
QStringList takeIn(const QString& exchangeFolder, const UniqueNamesGenerator& names = UniqueNamesGenerator());

} // namespace ShareLeftovers

} // namespace orvel
