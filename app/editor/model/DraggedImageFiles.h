#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

class TempFilesService;

// The file of the last image dragged out of an editor. A receiver reads a
// dropped file when it likes, often once the drop is over and the editor has
// closed (a file manager's copy job, a browser's upload), so the file stays
// until the next drag, the next opening of an editor or the program's end.
// The files lie in a folder of their own in the temporary folder, where
// those an earlier run left behind are found again. Main thread, but for the
// removal at the program's start.
class DraggedImageFiles {
public:
    explicit DraggedImageFiles(const TempFilesService& temporaryFiles) : m_temporaryFiles(temporaryFiles) {}

    // A place for the file named `fileName`, in a new folder: the previous
    // drag's file goes. None when no folder could be made.
    std::optional<QUrl> newFile(const QString& fileName) const;
    // Removes every dragged file, those of earlier runs too.
    void removeAll() const;
    // At the program's start, on a worker thread: removes the files an
    // earlier run left (one that crashed). Once this run has removed or made
    // dragged files itself it does nothing, so it never takes one of this
    // run's files. Only the one running instance may call it.
    void removeEarlierRunsFilesInBackground() const;

private:
    QString root() const;
    // Removes every dragged file; the caller holds the removal lock.
    void removeAllLocked() const;

    const TempFilesService& m_temporaryFiles;
};

} // namespace orvel
