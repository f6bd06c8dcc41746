/*
 * Takes the data of a version page out from between text marks, reads up to four numbers from it
 * and ranks an installed version against them. CompareWithPublished draws on the text cutters and
 * ParseVersionNumbers, and looks for an upgrade before an update. The functions share no state,
 * and a text that is not found comes back as an empty string.
 */
#include "shell/version_page.h"

std::optional<TKX_VersionNumbers> ParseVersionNumbers(const QString &text)
{
    TKX_VersionNumbers numbers = {-1, -1, -1, -1};
    int index = 0;
    QString digits;
    // Digits past the ninth are dropped so that toInt cannot overflow: "12345678901" reads as
    // 123456789. A fifth number is counted but not stored.
    auto close = [&]() -> bool {
        if (digits.isEmpty())
            return false;
        if (index < 4)
            numbers[size_t(index)] = digits.left(9).toInt();
        ++index;
        digits.clear();
        return true;
    };
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
        else if (c == u'.' && !close())
            return std::nullopt;
    }
    // The last number may have no dot after it and is closed here; "3.0." has nothing left to
    // close and gives 3, 0, -1, -1.
    if (!digits.isEmpty())
        close();
    if (index == 0)
        return std::nullopt;
    return numbers;
}

QString PublishedVersionText(const QString &data)
{
    const int v = data.indexOf(QLatin1Char('v'), 0, Qt::CaseInsensitive);
    if (v < 0)
        return QString();
    const int slash = data.indexOf(QLatin1Char('/'), v + 1);
    if (slash < 0)
        return QString();
    return data.mid(v + 1, slash - v - 1).trimmed();
}

QString UpgradeVersionText(const QString &data)
{
    const int v = data.indexOf(QLatin1Char('v'), 0, Qt::CaseInsensitive);
    return v < 0 ? QString() : data.mid(v + 1).trimmed();
}

QString PageData(const QString &page, const QString &lead, const QString &open, const QString &close)
{
    const int l = page.indexOf(lead, 0, Qt::CaseInsensitive);
    if (l < 0)
        return QString();
    const int o = page.indexOf(open, l + lead.size(), Qt::CaseInsensitive);
    if (o < 0)
        return QString();
    const int c = page.indexOf(close, o + open.size(), Qt::CaseInsensitive);
    if (c < 0)
        return QString();
    return page.mid(o + open.size(), c - o - open.size());
}

QString VersionLanguage(int countryCode)
{
    switch (countryCode) {
    case 39:
        return QStringLiteral("it");
    case 44:
        return QStringLiteral("en");
    default:
        return QStringLiteral("de");
    }
}

TKX_VersionState CompareWithPublished(const TKX_VersionNumbers &installed, const QString &page0Data,
                                      const QString &page1Data)
{
    const QString published = PublishedVersionText(page0Data);
    if (published.isEmpty())
        return TKX_VersionState::NoData;
    // A new major version wins over an update.
    if (const std::optional<TKX_VersionNumbers> upgrade = ParseVersionNumbers(UpgradeVersionText(page1Data));
        upgrade && installed[0] < (*upgrade)[0])
        return TKX_VersionState::Upgrade;
    const std::optional<TKX_VersionNumbers> offered = ParseVersionNumbers(published);
    if (!offered)
        return TKX_VersionState::UpToDate;
    // The first differing place from the left decides: 3.0.12 against 3.1.0 is an update at the
    // second place. An offered "3.0" has -1 in the third place, so an installed 3.0.12 stops there
    // as up to date.
    for (size_t i = 0; i < 4; ++i) {
        if (installed[i] < (*offered)[i])
            return TKX_VersionState::Update;
        if (installed[i] > (*offered)[i])
            break;
    }
    return TKX_VersionState::UpToDate;
}
