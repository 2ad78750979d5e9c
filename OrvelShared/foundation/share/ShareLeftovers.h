#pragma once

#include "OrvelShared/foundation/captures/UniqueNamesGenerator.h"

#include <QStringList>

namespace orvel {

// What runs that ended while they took in shared files left staged (see
// ShareStaging): the staged copies go on to the exchange folder, from where
// the library takes them in, and the files those runs never staged are named,
// since the start that handed them over was told they were taken.
namespace ShareLeftovers {

struct Report {
    // The files of those requests that reached neither the exchange folder
    // nor their staging folder.
    QStringList notTakenIn;
    // What lay in the staging where only Orvel's own files and folders
    // belong (a link, a pipe, a device), left as it is: "<path>": why.
    QStringList leftAlone;
};

// Moves every staged file of each staging folder that no running program
// holds into the exchange folder, and removes the folder; one whose staged
// file can't be moved (a full disk) stays for the next start, and so does one
// holding what is not Orvel's own. Nothing is followed where it is a link.
// Blocks: a background queue's work.
Report takeIn(const QString& exchangeFolder, const UniqueNamesGenerator& names = UniqueNamesGenerator());

} // namespace ShareLeftovers

} // namespace orvel
