/*
 * Keeps the domain given at construction unchanged and serves it both as text and as a freshly
 * parsed URL.
 */
#pragma once

#include "OrvelShared/cloud/APISettingsService.h"

namespace orvel {

class APISettings : public APISettingsService {
public:
    explicit APISettings(QString domain) : m_domain(std::move(domain)) {}

    QString domain() const override { return m_domain; }
    std::optional<QUrl> shareURLHost() const override;

private:
    const QString m_domain;
};

} // namespace orvel
