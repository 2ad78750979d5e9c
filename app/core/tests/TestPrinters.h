/*
 * Turns Qt values into readable text for GoogleTest, in test names and in failure messages. The
 * PrintTo overloads sit in the global namespace beside QString and QVariant, where GoogleTest
 * finds them by argument-dependent lookup.
 */
#pragma once

#include <QString>
#include <QVariant>

#include <ostream>

// Readable test output and test names for Qt values.

inline QString escapedForTestName(const QString& text)
{
    QString escaped;
    // Works character by character, so "a b;" becomes "a<space>b<semicolon>"; anything without a
    // case passes through unchanged.
    for (QChar character : text) {
        switch (character.unicode()) {
        case '\r': escaped += QStringLiteral("\\r"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        case ' ': escaped += QStringLiteral("<space>"); break;
        case ';': escaped += QStringLiteral("<semicolon>"); break;
        case '\\': escaped += QStringLiteral("<backslash>"); break;
        case '"': escaped += QStringLiteral("<quote>"); break;
        default: escaped += character;
        }
    }
    // An empty text still yields a visible name.
    return escaped.isEmpty() ? QStringLiteral("<empty>") : escaped;
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}
