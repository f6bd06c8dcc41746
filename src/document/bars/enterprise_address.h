#pragma once

#include <QString>

// The contact person of an enterprise found by the enterprise search.
struct TAS_ContactAddress {
    QString ContactSal; // salutation
    QString ContactName;
    QString ContactPhone;
    QString ContactFax;
    QString ContactEMail;
    QString ContactWeb;
};

// One enterprise as the enterprise search finds it: the outside firm's identifier, the search's
// status of the entry, its version, the address and the contact person.
struct TAS_EnterpriseAddress {
    // Status the search reports.
    enum Status { stNew = 0, stUnknown = 1, stChanged = 2, stUnchanged = 3, stInconsistent = 4 };

    int ID = 0;
    int Status = stNew;
    int Version = 0;
    QString Name;
    QString NameAddition;
    QString Street;
    QString PostalCode;
    QString City;
    QString Region;
    QString Country;
    QString CountryCode;
    QString Phone;
    QString Fax;
    QString EMail;
    QString Web;
    TAS_ContactAddress Contact;

    // Copies identifier, status, version and the address texts, and the contact unless asked
    // not to; nothing for a null source.
    void Assign(const TAS_EnterpriseAddress *source, bool withoutContact)
    {
        if (!source || source == this)
            return;
        const TAS_ContactAddress contact = Contact;
        *this = *source;
        if (withoutContact)
            Contact = contact;
    }
};
