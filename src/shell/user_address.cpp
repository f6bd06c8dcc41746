/*
 * Reads and writes the seven address texts in one settings section, with Key giving Load and Store
 * the same key for each part.
 */
#include "shell/user_address.h"

#include "shell/user_settings.h"

QString TKX_UserAddress::Key(Part part)
{
    // The order must match the enum Part, which is the index here; PartCount itself is not a valid
    // argument.
    static const std::array<QString, PartCount> keys = {
        QStringLiteral("Name"),    QStringLiteral("Zusatz"), QStringLiteral("Strasse"), QStringLiteral("Ort"),
        QStringLiteral("Telefon"), QStringLiteral("Fax"),    QStringLiteral("EMail"),
    };
    return keys[part];
}

TKX_UserAddress TKX_UserAddress::Load(const TKX_UserSettings &settings)
{
    TKX_UserAddress address;
    for (int i = 0; i < PartCount; ++i)
        address.Parts[i] = settings.ReadString(kSection, Key(Part(i)));
    return address;
}

void TKX_UserAddress::Store(TKX_UserSettings &settings) const
{
    for (int i = 0; i < PartCount; ++i)
        settings.WriteString(kSection, Key(Part(i)), Parts[i]);
}
