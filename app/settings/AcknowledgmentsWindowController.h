#pragma once

#include "Platform/dispatch/OperationQueue.h"

#include <QString>
#include <QWidget>

#include <optional>

class QTextBrowser;

namespace orvel {

// A small read-only window with the licences of the components the program
// is built from, read from an HTML file. The file is read off the main
// thread; until it arrives the window is empty.
class AcknowledgmentsWindowController final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize{480, 270};
    static constexpr char errorText[] = "Oops. Error in getting acknowledgments list";

    explicit AcknowledgmentsWindowController(QString licensesPath = installedLicensesPath(), QWidget* parent = nullptr);

    // share/orvel/licenses.html beside the program's bin folder: where the
    // installation puts it, and where the build puts it for the program it
    // builds.
    static QString installedLicensesPath();

    QTextBrowser* textView() const { return m_textView; }

signals:
    // The acknowledgements have been read, or could not be.
    void acknowledgmentsLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void loadAcknowledgments(const QString& licensesPath);
    void showAcknowledgments(const std::optional<QString>& html);
    void render();

    QTextBrowser* m_textView;
    std::optional<QString> m_html;
    OperationQueue m_readingQueue{1, QStringLiteral("com.orvel.acknowledgments")};
};

} // namespace orvel
