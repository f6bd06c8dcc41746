#pragma once

#include <QString>

#include <array>

class TKX_UserSettings;

// The user's own address, which every printout carries in its address field: seven texts in the
// order of the print forms' address fields. Kept per user in the section "Anwenderadresse" of
// the per-user settings.
struct TKX_UserAddress {
    enum Part { Name, Zusatz, Strasse, Ort, Telefon, Fax, EMail, PartCount };
    std::array<QString, PartCount> Parts;

    const QString &operator[](Part part) const { return Parts[part]; }
    QString &operator[](Part part) { return Parts[part]; }
    bool operator==(const TKX_UserAddress &) const = default;

    // The key of a part in the settings section.
    static QString Key(Part part);
    static TKX_UserAddress Load(const TKX_UserSettings &settings);
    void Store(TKX_UserSettings &settings) const;

    inline static const QString kSection = QStringLiteral("Anwenderadresse");
};
