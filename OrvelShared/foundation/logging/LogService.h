#pragma once

#include <QString>
#include <QVariantMap>

#include <concepts>

namespace orvel {

// An error value as the log writes it: its localised description. Built
// implicitly from any error type with a localizedDescription() member or a
// localizedDescription(error) function found next to the type.
struct ErrorValue {
    QString description;

    explicit ErrorValue(QString text) : description(std::move(text)) {}

    template<class E>
        requires requires(const E& e) { { e.localizedDescription() } -> std::convertible_to<QString>; }
    ErrorValue(const E& error) : description(error.localizedDescription()) {} // NOLINT(implicit)

    template<class E>
        requires requires(const E& e) { { localizedDescription(e) } -> std::convertible_to<QString>; }
    ErrorValue(const E& error) : description(localizedDescription(error)) {} // NOLINT(implicit)
};

// The one logging interface of the system. A call writes one line when its
// showInReleaseMode flag is set or the environment is in debug mode.
class LogService {
public:
    virtual ~LogService() = default;

    virtual void error(const ErrorValue& error, const QVariantMap& info, bool showInReleaseMode, bool sendToRollbar) = 0;
    virtual void error(const QString& message) = 0;
    virtual void info(const QString& message, bool showInReleaseMode, const QVariantMap& info) = 0;
    virtual void debug(const QString& message, bool showInReleaseMode) = 0;

    // Conveniences: each forwards to one of the above with showInReleaseMode false.
    void info(const QString& message) { info(message, false, {}); }
    void info(const QString& message, const QVariantMap& dictionary) { info(message, false, dictionary); }
    void error(const ErrorValue& value) { error(value, {}, false, false); }
    void error(const ErrorValue& value, const QVariantMap& dictionary) { error(value, dictionary, false, false); }
    void debug(const QString& message) { debug(message, false); }
};

// Whether the process runs in debug mode.
class EnvironmentHelperService {
public:
    virtual ~EnvironmentHelperService() = default;
    virtual bool isDebug() const = 0;
};

} // namespace orvel
